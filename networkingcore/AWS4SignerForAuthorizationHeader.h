#pragma once

#include <string>
#include <string_view>

#include "networkingcore/AWS4SignerBase.h"

namespace RerivavOveda::NetworkingCore::AWSUtilities {

// Signs a request in the header form: the result is the value of its "Authorization" header.
class AWS4SignerForAuthorizationHeader : public AWS4SignerBase {
public:
    AWS4SignerForAuthorizationHeader() = default;

    // Adds "X-Amz-Date" (the engine clock's current UTC second) and "Host" to `headers`, then
    // signs every entry of the map. `queryParameters` is the query as sent, without "?" and
    // already encoded; `bodyHash` the lower-case hex SHA-256 of the body.
    std::string ComputeSignature(HeaderMap& headers, std::string_view queryParameters, std::string_view bodyHash,
                                 std::string_view awsAccessKey, std::string_view awsSecretKey) const;
};

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
