/*
 * Builds the page as one string, from top to bottom, out of a finished report that it does not
 * change. Texts from the report pass through escape as they are written, and pictures become
 * base64 inside the page. The style rules, the filter script and the rows depend on each other
 * through class names, ids and data attributes, so a name changed in one place has to change in
 * the others.
 */
#include "app/check/HtmlReport.h"

#include <set>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "app/check/CheckReport.h"

namespace {

// The selectors tr.error and tr.warning match because page() uses a finding's severity as a class
// of its row.
constexpr std::string_view STYLE = R"(
body { font-family: sans-serif; margin: 2em; color: #222; }
h1 { font-size: 1.4em; }
table { border-collapse: collapse; }
th, td { text-align: left; padding: 0.3em 0.6em; border-bottom: 1px solid #ddd; vertical-align: top; }
tr.error td.severity { color: #b00020; font-weight: bold; }
tr.warning td.severity { color: #9a6700; font-weight: bold; }
td.url { font-family: monospace; font-size: 0.85em; word-break: break-all; }
.filters label { margin-right: 1em; }
.summary td:first-child { font-weight: bold; }
img.map { display: block; max-width: 100%; border: 1px solid #ddd; }
)";

// Each filter box hides the rows of its severity or kind while it is cleared; a row shows
// when both its severity's and its kind's boxes are ticked.
constexpr std::string_view SCRIPT = R"(
function applyFilters() {
  var off = {};
  document.querySelectorAll('input.filter').forEach(function (box) {
    if (!box.checked) off[box.dataset.group + ':' + box.value] = true;
  });
  document.querySelectorAll('tr.finding').forEach(function (row) {
    row.hidden = !!(off['severity:' + row.dataset.severity] || off['kind:' + row.dataset.kind]);
  });
  var shown = document.querySelectorAll('tr.finding:not([hidden])').length;
  document.getElementById('shown').textContent = shown;
}
document.querySelectorAll('input.filter').forEach(function (box) {
  box.addEventListener('change', applyFilters);
});
var toggle = /(?:^|[#&])toggle=([^&]*)/.exec(location.hash);
if (toggle) {
  decodeURIComponent(toggle[1]).split(',').forEach(function (name) {
    var box = document.querySelector('input.filter[value="' + name.replace(/[^a-z ]/g, '') + '"]');
    if (box) box.click();
  });
}
applyFilters();
)";

std::string base64(const std::string& bytes) {
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // terminating NUL, hence the extra byte. For 4 bytes the buffer is 4 * 2 + 1 = 9 long.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // The returned length leaves out the NUL, so this cuts it off; 4 bytes give 8 characters, and
    // empty input gives an empty string.
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The value must equal the rows' data attribute, or the box filters nothing. The script strips all
// but lowercase letters and spaces from names in the fragment, so a value with other characters
// cannot be toggled from there. The group is written as it is and must be a plain word.
std::string filterBox(std::string_view group, std::string_view value) {
    const std::string text = HtmlReport::escape(value);
    return fmt::format(R"(<label><input type="checkbox" class="filter" data-group="{}" value="{}" checked> {}</label>)",
                       group, text, text);
}

}  // namespace

// Works in one pass, so the ampersands it writes are not escaped again: "a<b" becomes "a&lt;b".
// Calling it twice on a text would show the entities to the reader. UTF-8 sequences pass
// unchanged, as their bytes never equal an ASCII character.
std::string HtmlReport::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string HtmlReport::page(const CheckReport& report, const std::map<int, std::string>& mapPictures) {
    // The policy blocks all loading except inline styles, inline scripts and data: images, so
    // anything added to the page must be embedded too. STYLE goes in as an argument because its
    // braces would be read as fields in the format string.
    std::string out = fmt::format(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
        "script-src 'unsafe-inline'; img-src data:\">\n<title>Content check of {0}</title>\n<style>{1}</style>\n</head>\n"
        "<body>\n<h1>Content check of {0}</h1>\n",
        escape(report.bundle), STYLE);

    out += "<table class=\"summary\">\n";
    // The name doubles as the cell's id and is not escaped, so it must be a plain word that is
    // unique in the page.
    auto row = [&](std::string_view name, const std::string& value) {
        out += fmt::format("<tr><td>{}</td><td id=\"{}\">{}</td></tr>\n", name, name, escape(value));
    };
    if (report.unreachable) row("unreachable", report.unreachableReason);
    row("errors", std::to_string(report.errors()));
    row("warnings", std::to_string(report.warnings()));
    row("routes", std::to_string(report.routesChecked));
    row("unpublished", std::to_string(report.unpublished.size()));
    row("urls", std::to_string(report.urlsFetched));
    row("bytes", std::to_string(report.bytes));
    out += "</table>\n";

    // The set gives one filter box per kind that occurs, in alphabetical order. The two severity
    // boxes are there even without findings.
    std::set<std::string> kinds;
    for (const CheckFinding& finding : report.findings) kinds.insert(finding.kind);
    // All boxes start ticked, so the full count is right until the script replaces it.
    out += "<h2>Findings (<span id=\"shown\">" + std::to_string(report.findings.size()) + "</span> shown)</h2>\n";
    out += "<p class=\"filters\">Severity: " + filterBox("severity", CheckFinding::ERROR) +
           filterBox("severity", CheckFinding::WARNING) + "</p>\n<p class=\"filters\">Kind: ";
    for (const std::string& kind : kinds) out += filterBox("kind", kind);
    out += "</p>\n<table class=\"findings\">\n<tr><th>severity</th><th>kind</th><th>where</th><th>reason</th><th>URL</th></tr>\n";
    for (const CheckFinding& finding : report.findings) {
        // Severity and kind appear both as data attributes for the script and as visible cells.
        out += fmt::format(
            "<tr class=\"finding {0}\" data-severity=\"{0}\" data-kind=\"{1}\"><td class=\"severity\">{0}</td><td>{1}</td>"
            "<td>{2}</td><td>{3}</td><td class=\"url\">{4}</td></tr>\n",
            escape(finding.severity), escape(finding.kind), escape(finding.path), escape(finding.reason),
            escape(finding.url));
    }
    out += "</table>\n";

    out += "<h2>Routes</h2>\n";
    if (report.routes.empty()) out += "<p>None checked.</p>\n";
    for (const CheckReport::Route& route : report.routes) {
        // Stays empty for a route without a picture, and the section then simply ends after its
        // counts.
        std::string picture;
        if (const auto found = mapPictures.find(route.id); found != mapPictures.end()) {
            picture = fmt::format("<img class=\"map\" alt=\"Map of route {}\" src=\"data:image/png;base64,{}\">", route.id,
                                  base64(found->second));
        }
        // The raw path is used to count findings; the escaped form is for display and would not
        // match a path containing, say, an ampersand.
        out += fmt::format(
            "<section class=\"route\" id=\"route-{}\"><h3>{} &ldquo;{}&rdquo;</h3><p>{} POIs, {} navigation points; "
            "{} findings</p>{}</section>\n",
            route.id, escape(route.path), escape(route.name), route.pois, route.navigationPoints,
            report.findingsBelow(route.path), picture);
    }
    out += "<h2>Unpublished routes</h2>\n";
    if (report.unpublished.empty()) out += "<p>None.</p>\n";
    for (const CheckReport::Unpublished& route : report.unpublished) {
        out += fmt::format("<p class=\"unpublished\">{} &ldquo;{}&rdquo;</p>\n", escape(route.path), escape(route.name));
    }
    // The script runs as soon as it is read and looks up the boxes, rows and counter at once, so
    // it has to follow them in the page.
    out += "<script>" + std::string(SCRIPT) + "</script>\n</body>\n</html>\n";
    return out;
}
