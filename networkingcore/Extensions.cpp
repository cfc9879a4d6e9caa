/*
 * Maps remote URLs to files under the persistent data folder, decides which URLs may be fetched
 * and masks tokens for the log. A URL's path loses its leading slashes, is checked in decoded form
 * and is then joined, still escaped, to the folder. Refusals are logged and come back as an empty
 * path or as false. The functions keep no state of their own, but the one-argument mapping needs a
 * running engine to learn the folder.
 */
#include "networkingcore/Extensions.h"

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace RerivavOveda::NetworkingCore::Misc {
namespace {

constexpr std::string_view LOG_TAG = "[Extensions] ";

// Why a URL path may not be mirrored, or nothing when it may. The decoded form is checked,
// so an escaped dot segment or separator is refused as well as a plain one.
std::string_view unsafeReason(std::string_view relative) {
    if (relative.empty()) return "the path names no file";
    std::string decoded = engine::Uri::unescape(relative);
    if (decoded.find('\\') != std::string::npos) return "the path has a back slash";
    if (decoded.find('\0') != std::string::npos) return "the path has a NUL character";
    // Walks the segments between slashes. Only an exact "." or ".." is refused: "a/%2e%2e/b"
    // decodes to "a/../b" and stops at its second segment, while "a/..b" passes.
    std::string_view rest = decoded;
    while (true) {
        std::size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        if (segment == "." || segment == "..") return "the path has a dot segment";
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return {};
}

void logRefused(const engine::Uri& u, std::string_view reason) {
    // The path only: queries may carry access tokens.
    engine::Log::warning(std::string(LOG_TAG) + "No local file for path \"" + u.absolutePath() + "\": " + std::string(reason));
}

std::filesystem::path persistentDataFolder() {
    engine::Engine* running = engine::Engine::current();
    return running ? running->application().persistentDataPath() : std::filesystem::path{};
}

}  // namespace

std::filesystem::path Extensions::ToLocalFile(const engine::Uri& u) {
    std::filesystem::path folder = persistentDataFolder();
    // An empty folder must stop here: joined with the path it would give a relative one, resolved
    // against the working directory.
    if (folder.empty()) {
        logRefused(u, "no running engine");
        return {};
    }
    return ToLocalFile(u, folder);
}

std::filesystem::path Extensions::ToLocalFile(const engine::Uri& u, const std::filesystem::path& persistentDataFolder) {
    if (u.empty()) {
        logRefused(u, "the URL is empty");
        return {};
    }
    std::string_view relative = u.absolutePath();
    // Every leading slash goes, so the result can never be an absolute path of its own.
    while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
    if (auto reason = unsafeReason(relative); !reason.empty()) {
        logRefused(u, reason);
        return {};
    }
    return persistentDataFolder / std::filesystem::path(relative);
}

bool Extensions::IsServerUrl(const engine::Uri& u) {
    if (u.scheme() == "http" || u.scheme() == "https") return true;
    engine::Log::warning(std::string(LOG_TAG) + "Not fetching \"" + MaskedUrl(u.toString()) +
                         "\": a server's URL must be http or https");
    return false;
}

bool Extensions::IsServerUrl(std::string_view url) {
    if (const auto uri = engine::Uri::parse(url)) return IsServerUrl(*uri);
    engine::Log::warning(std::string(LOG_TAG) + "Not fetching \"" + MaskedUrl(url) + "\": not an absolute URL");
    return false;
}

std::string Extensions::MaskedUrl(std::string_view url) {
    constexpr std::string_view kName = "access_token=";
    constexpr std::string_view kMask = "***";
    const std::size_t query = url.find('?');
    if (query == std::string_view::npos) return std::string(url);
    std::string out;
    out.reserve(url.size());
    out.append(url.substr(0, query + 1));
    // Copies the query parameter by parameter: "?x=1&access_token=abc#top" becomes
    // "?x=1&access_token=***#top". The name must match from the parameter's start and in this
    // letter case.
    std::size_t i = query + 1;
    // After a trailing "&" the index equals the size; the last, empty parameter then adds nothing
    // and the loop ends, so the "&" is kept.
    while (i <= url.size()) {
        std::size_t end = url.find_first_of("&#", i);
        if (end == std::string_view::npos) end = url.size();
        const std::string_view parameter = url.substr(i, end - i);
        if (parameter.starts_with(kName)) {
            out.append(kName);
            out.append(kMask);
        } else {
            out.append(parameter);
        }
        if (end >= url.size()) break;
        if (url[end] == '#') {
            out.append(url.substr(end));
            break;
        }
        out.push_back('&');
        i = end + 1;
    }
    return out;
}

bool Extensions::DeleteIfExists(const std::filesystem::path& file) { return engine::FileSystem::removeFile(file); }

}  // namespace RerivavOveda::NetworkingCore::Misc
