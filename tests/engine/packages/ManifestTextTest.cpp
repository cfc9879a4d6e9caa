/*
 * Checks that writing a manifest with toJson and parsing it again returns the same names, whether
 * they hold quotes, control characters, NUL or UTF-8. Each name is put into four places at once,
 * because any of them could be escaped differently.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/packages/PackageManifest.h"

namespace {

// Whatever an asset or node name holds, the written manifest reads back to the same names
// (package names are plain).
TEST(ManifestTextTest, NamesWithEscapesReadBackUnchanged) {
    // The NUL name is given its length of 9, or it would end after "nul".
    const std::string names[] = {"plain", "quote \" and \\ back", "tab\tnew\nline\r", std::string("nul\0bell\x07", 9),
                                 "caf\xC3\xA9 \xE2\x86\x92"};
    for (const std::string& name : names) {
        engine::PackageManifest manifest;
        manifest.name = "poi-12";
        manifest.dependencies = {name};
        engine::PackageManifest::Asset asset;
        asset.name = name;
        asset.root.name = name;
        asset.root.tag = name;
        manifest.assets.push_back(asset);

        std::string error;
        const auto back = engine::PackageManifest::parse(manifest.toJson(), &error);
        // Stops before an empty result is dereferenced, and prints the parser's reason.
        ASSERT_TRUE(back) << error;
        ASSERT_EQ(back->dependencies.size(), 1u);
        EXPECT_EQ(back->dependencies[0], name);
        ASSERT_EQ(back->assets.size(), 1u);
        EXPECT_EQ(back->assets[0].name, name);
        EXPECT_EQ(back->assets[0].root.name, name);
        EXPECT_EQ(back->assets[0].root.tag, name);
    }
}

}  // namespace
