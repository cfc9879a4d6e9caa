#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// An absolute URI, split into its parts. The path and query are kept as they were written
// (percent-escapes included); decoding is explicit through unescape().
class Uri {
public:
    Uri() = default;
    // Parses an absolute URI ("scheme://authority/path?query#fragment", or "file:///path").
    // Returns nothing when the text is not one.
    static std::optional<Uri> parse(std::string_view text);
    // As parse(), for texts that are known to be valid; an invalid text gives an empty Uri.
    explicit Uri(std::string_view text);

    bool empty() const { return text_.empty(); }
    const std::string& toString() const { return text_; }
    const std::string& scheme() const { return scheme_; }  // lower case
    const std::string& host() const { return host_; }      // lower case
    int port() const;                                      // explicit port or the scheme's default
    bool isDefaultPort() const { return !explicitPort_; }
    // host, plus ":port" when the port is not the default one
    std::string authority() const;
    // "/..." escaped as written; "/" when the URI has no path
    const std::string& absolutePath() const { return path_; }
    // "?..." including the question mark, or empty
    const std::string& query() const { return query_; }
    std::string pathAndQuery() const { return path_ + query_; }
    const std::string& fragment() const { return fragment_; }
    bool isFile() const { return scheme_ == "file"; }

    // Percent-decoding; "+" is left as it is. Invalid escapes stay as written.
    static std::string unescape(std::string_view text);
    // Percent-encoding of everything but the unreserved characters (A-Z a-z 0-9 - _ . ~) and
    // those in alsoKept (a path keeps its "/").
    static std::string escapeDataString(std::string_view text, std::string_view alsoKept = {});

    friend bool operator==(const Uri& a, const Uri& b) { return a.text_ == b.text_; }

private:
    std::string text_;
    std::string scheme_;
    std::string host_;
    std::optional<int> explicitPort_;
    std::string path_ = "/";
    std::string query_;
    std::string fragment_;
};

}  // namespace engine
