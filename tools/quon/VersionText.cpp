/*
 * Builds the version text line by line, asking curl, OpenSSL, SQLite, PCRE2 and libzip at run time
 * and taking simdjson, fmt and CLI11 from their headers' constants.
 */
#include "tools/quon/VersionText.h"

#include <CLI/Version.hpp>
#include <curl/curl.h>
#include <fmt/format.h>
#include <openssl/crypto.h>
#include <simdjson.h>
#include <sqlite3.h>
#include <zip.h>

// pcre2.h needs the code unit width defined before it is included; 8 makes pcre2_config stand for
// the 8-bit library's function.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "app/state/QuonVersionSetter.h"

namespace quoncli {

namespace {

std::string pcre2Version() {
    char text[64] = {};
    // The call returns the length written, or a negative code on failure, in which case the buffer
    // is not used.
    return pcre2_config(PCRE2_CONFIG_VERSION, text) > 0 ? std::string(text) : std::string("unknown");
}

}  // namespace

std::string VersionText::text() {
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    std::string out = fmt::format("quon {0}\n{1} {0}\n", QuonVersionSetter::ENGINE_VERSION, QuonVersionSetter::ENGINE_NAME);
    out += fmt::format("libcurl {} ({})\n", curl->version, curl->ssl_version ? curl->ssl_version : "no TLS");
    out += fmt::format("{}\n", OpenSSL_version(OPENSSL_VERSION));
    out += fmt::format("SQLite {}\n", sqlite3_libversion());
    out += fmt::format("simdjson {}.{}.{}\n", static_cast<int>(simdjson::SIMDJSON_VERSION_MAJOR),
                       static_cast<int>(simdjson::SIMDJSON_VERSION_MINOR),
                       static_cast<int>(simdjson::SIMDJSON_VERSION_REVISION));
    out += fmt::format("PCRE2 {}\n", pcre2Version());
    out += fmt::format("libzip {}\n", zip_libzip_version());
    // FMT_VERSION is major * 10000 + minor * 100 + patch, so 100201 gives 10.2.1.
    out += fmt::format("fmt {}.{}.{}\n", FMT_VERSION / 10000, FMT_VERSION / 100 % 100, FMT_VERSION % 100);
    out += fmt::format("CLI11 {}", CLI11_VERSION);  // the command line ends the last line
    return out;
}

}  // namespace quoncli
