#include "networkingcore/HttpHelpers.h"

#include "engine/core/Uri.h"

namespace RerivavOveda::NetworkingCore::AWSUtilities {

std::string HttpHelpers::UrlEncode(std::string_view text, bool isPath) {
    // A path keeps its "/" only: the storage service encodes ':' in its canonical path.
    return engine::Uri::escapeDataString(text, isPath ? "/" : "");
}

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
