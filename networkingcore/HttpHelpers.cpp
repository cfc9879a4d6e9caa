#include "networkingcore/HttpHelpers.h"

namespace RerivavOveda::NetworkingCore::AWSUtilities {

namespace {

bool passes(unsigned char c, bool isPath) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    if (c == '-' || c == '_' || c == '.' || c == '~') return true;
    return isPath && (c == '/' || c == ':');
}

}  // namespace

std::string HttpHelpers::UrlEncode(std::string_view text, bool isPath) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (unsigned char c : text) {
        if (passes(c, isPath)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
