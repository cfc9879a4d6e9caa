/*
 * Gathers the findings of a check and turns them into counts, an exit status, a JSON document or
 * terminal text. error and warning both pass through add, so the findings list is the one source
 * for the counts and for both outputs. Nothing is cached: a count walks the list again when asked,
 * so it is right even in the middle of a check. The header fields, such as bundle and urlsFetched,
 * are plain members that the check sets directly.
 */
#include "app/check/CheckReport.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/json/JsonUtility.h"

namespace {

// The report as one JSON document.
struct ReportDocument {
    struct Summary {
        std::string bundle;
        bool unreachable = false;
        std::string unreachable_reason;
        std::int32_t errors = 0;
        std::int32_t warnings = 0;
        std::int32_t routes = 0;
        std::int32_t unpublished = 0;
        std::int32_t urls = 0;
        std::int64_t bytes = 0;
        template <class V>
        void Fields(V& v) {
            v("bundle", bundle);
            v("unreachable", unreachable);
            v("unreachable_reason", unreachable_reason);
            v("errors", errors);
            v("warnings", warnings);
            v("routes", routes);
            v("unpublished", unpublished);
            v("urls", urls);
            v("bytes", bytes);
        }
    };
    Summary summary;
    std::vector<CheckFinding> findings;
    std::vector<CheckReport::Unpublished> unpublished;
    std::vector<CheckReport::Route> routes;
    template <class V>
    void Fields(V& v) {
        v("summary", summary);
        v("findings", findings);
        v("unpublished", unpublished);
        v("routes", routes);
    }
};

}  // namespace

// The severity and kind views are copied into strings, so a finding owns its text.
void CheckReport::add(std::string_view severity, std::string_view kind, std::string path, std::string url,
                      std::string reason) {
    findings.push_back({std::string(severity), std::string(kind), std::move(path), std::move(url), std::move(reason)});
}

void CheckReport::error(std::string_view kind, const RecordPath& path, std::string url, std::string reason) {
    add(CheckFinding::ERROR, kind, path.text(), std::move(url), std::move(reason));
}

void CheckReport::warning(std::string_view kind, const RecordPath& path, std::string url, std::string reason) {
    add(CheckFinding::WARNING, kind, path.text(), std::move(url), std::move(reason));
}

int CheckReport::errors() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const auto& f) { return f.isError(); }));
}

// Whatever is not an error counts as a warning, so a severity other than the two constants passed
// to add would land here.
int CheckReport::warnings() const { return static_cast<int>(findings.size()) - errors(); }

int CheckReport::findingsBelow(const std::string& path) const {
    // The separator is added before the prefix test so that "route 1" takes in its own records but
    // not those of "route 12".
    const std::string below = path + std::string(RecordPath::SEPARATOR);
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [&](const CheckFinding& f) {
        return f.path == path || f.path.rfind(below, 0) == 0;
    }));
}

int CheckReport::exitStatus() const {
    // Tested first, so an unreachable server gives 3 whatever the findings say.
    if (unreachable) return 3;
    return errors() > 0 ? 1 : 0;
}

std::string CheckReport::json() const {
    ReportDocument document;
    // Filled by position: the values must stay in the order in which Summary declares its members.
    // The cast is needed because braces refuse to narrow a size_t that is not a constant.
    document.summary = {bundle,        unreachable,     unreachableReason,
                        errors(),      warnings(),      routesChecked,
                        static_cast<std::int32_t>(unpublished.size()), urlsFetched, bytes};
    document.findings = findings;
    document.unpublished = unpublished;
    document.routes = routes;
    return engine::JsonUtility::ToJson(document, true);
}

std::string CheckReport::text() const {
    std::string out;
    // An unreachable server yields this single line, without findings or summary.
    if (unreachable) return fmt::format("{}: the route server cannot be reached: {}\n", bundle, unreachableReason);
    for (const CheckFinding& finding : findings) {
        out += fmt::format("{} [{}] {}: {}", finding.severity, finding.kind, finding.path, finding.reason);
        if (!finding.url.empty()) out += fmt::format(" ({})", finding.url);
        out += "\n";
    }
    for (const Unpublished& route : unpublished) {
        out += fmt::format("unpublished: {} \"{}\"\n", route.path, route.name);
    }
    out += fmt::format("{}: {} errors, {} warnings; {} routes checked, {} unpublished; {} URLs, {} bytes\n", bundle,
                       errors(), warnings(), routesChecked, unpublished.size(), urlsFetched, bytes);
    return out;
}
