#pragma once

#include <string>
#include <string_view>

// One fault of a client app's content as a visitor would meet it, with where it is: the
// record path ("app com.example › theme 3 › route 12 › POI 40 › image"), the URL involved
// (its access token masked) and a short reason.
struct CheckFinding {
    static constexpr std::string_view ERROR = "error";
    static constexpr std::string_view WARNING = "warning";

    // The kinds of fault, also the filter names of the report.
    static constexpr std::string_view REPLY = "reply";
    static constexpr std::string_view FEATURE = "feature";
    static constexpr std::string_view BRANDING = "branding";
    static constexpr std::string_view MEDIA = "media";
    static constexpr std::string_view PACKAGE = "package";
    static constexpr std::string_view FILE = "file";
    static constexpr std::string_view GEOGRAPHY = "geography";
    static constexpr std::string_view TRANSLATION = "translation";
    static constexpr std::string_view PRICE = "price";

    std::string severity;  // ERROR or WARNING
    std::string kind;
    std::string path;
    std::string url;
    std::string reason;

    bool isError() const { return severity == ERROR; }

    template <class V>
    void Fields(V& v) {
        v("severity", severity);
        v("kind", kind);
        v("path", path);
        v("url", url);
        v("reason", reason);
    }
};
