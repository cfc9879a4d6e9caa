// The storage identity comes from the settings only; without key and secret, nothing signs.
#include <gtest/gtest.h>

#include "engine/settings/Settings.h"
#include "networkingcore/AWSIdentity.h"

namespace {

using RerivavOveda::NetworkingCore::AWSUtilities::AWSIdentity;

TEST(AWSIdentityTest, TheSettingsNameTheIdentity) {
    // With nothing loaded yet, the first null covers settings that lack the access key as well as
    // the secret.
    engine::Settings settings;
    EXPECT_EQ(AWSIdentity::FromSettings(settings), nullptr);
    ASSERT_TRUE(settings.loadText("[storage]\naccess_key = \"AK\"\nbucket = \"b\"\n", "test"));
    EXPECT_EQ(AWSIdentity::FromSettings(settings), nullptr);  // no secret
    settings.setOverride("storage.secret", "");
    EXPECT_EQ(AWSIdentity::FromSettings(settings), nullptr);
    settings.setOverride("storage.secret", "s3cret");
    // Combines both sources: key and bucket come from the loaded text, the secret from the
    // override set afterwards.
    const auto identity = AWSIdentity::FromSettings(settings);
    // Stops the test on null, because the checks below dereference the pointer.
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->m_AccessKey, "AK");
    EXPECT_EQ(identity->m_Secret, "s3cret");
    EXPECT_EQ(identity->m_Bucket, "b");
}

}  // namespace
