#pragma once

#include <string>

#include "engine/core/DataAsset.h"

namespace RerivavOveda::NetworkingCore::AWSUtilities {

// The storage identity of a build. All three values are deployment configuration set by the
// scene builder from the settings; none is built in. The secret is HMAC key material only:
// it is never sent and never logged.
class AWSIdentity : public engine::DataAsset {
public:
    using engine::DataAsset::DataAsset;

    std::string m_AccessKey;
    std::string m_Secret;
    std::string m_Bucket;
};

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
