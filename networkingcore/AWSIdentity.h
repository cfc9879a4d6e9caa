#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DataAsset.h"

namespace engine {
class Settings;
}

namespace RerivavOveda::NetworkingCore::AWSUtilities {

// The storage identity of a build. All three values are deployment configuration, read from
// the settings; none is built in. The secret is HMAC key material only: it is never sent and
// never logged.
class AWSIdentity : public engine::DataAsset {
public:
    using engine::DataAsset::DataAsset;

    static constexpr std::string_view ACCESS_KEY_SETTING = "storage.access_key";
    static constexpr std::string_view SECRET_SETTING = "storage.secret";
    static constexpr std::string_view BUCKET_SETTING = "storage.bucket";

    // The identity the settings name, or null (requests go unsigned) when the access key or
    // the secret is unset or empty.
    static std::shared_ptr<AWSIdentity> FromSettings(const engine::Settings& settings);

    std::string m_AccessKey;
    std::string m_Secret;
    std::string m_Bucket;
};

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
