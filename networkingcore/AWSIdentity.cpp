/*
 * Builds the storage identity from the settings, giving null instead of one without a complete key
 * pair.
 */
#include "networkingcore/AWSIdentity.h"

#include "engine/settings/Settings.h"

namespace RerivavOveda::NetworkingCore::AWSUtilities {

std::shared_ptr<AWSIdentity> AWSIdentity::FromSettings(const engine::Settings& settings) {
    auto identity = std::make_shared<AWSIdentity>();
    identity->m_AccessKey = settings.getOr(ACCESS_KEY_SETTING, "");
    identity->m_Secret = settings.getOr(SECRET_SETTING, "");
    identity->m_Bucket = settings.getOr(BUCKET_SETTING, "");
    // The bucket is not checked: an identity with an empty bucket is still returned.
    if (identity->m_AccessKey.empty() || identity->m_Secret.empty()) return nullptr;
    return identity;
}

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
