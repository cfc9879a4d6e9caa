#pragma once

#include <string>
#include <string_view>

namespace RerivavOveda::NetworkingCore::AWSUtilities {

// The request helpers the signer needs. Only the encoding is built; requests go through the
// engine's web layer.
class HttpHelpers {
public:
    HttpHelpers() = delete;

    // Percent-encodes every UTF-8 byte except ASCII letters, digits and "-_.~" (and, for a
    // path, "/") as "%" + two upper-case hexadecimal digits; ':' in a path becomes %3A, as the
    // storage service derives its canonical path.
    static std::string UrlEncode(std::string_view text, bool isPath = false);
};

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
