/*
 * Encodes the picture, then either stores it as the new expected file or compares it with the
 * stored one. The rewrite branch returns before anything is read, so it can also create a file
 * that does not exist yet.
 */
#include "tests/support/ExpectedImage.h"

#include <cstdlib>
#include <string>

#include "engine/core/FileSystem.h"

namespace testsupport {

::testing::AssertionResult ExpectedImage::matches(const engine::Texture& picture, const std::filesystem::path& path) {
    const std::string png = picture.encodeToPNG();
    const char* rewrite = std::getenv("QUON_REWRITE_EXPECTED");
    if (rewrite && std::string(rewrite) == "1") {
        if (!engine::FileSystem::writeText(path, png)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    const auto stored = engine::FileSystem::readText(path);
    if (!stored) return ::testing::AssertionFailure() << "no expected image " << path << " (QUON_REWRITE_EXPECTED=1 writes it)";
    // Decoded pixels are compared, not PNG bytes, so a different compression of the same image
    // still matches. A stored file that cannot be decoded counts as a mismatch.
    auto expected = engine::Texture::decode(*stored);
    if (expected && expected->width() == picture.width() && expected->height() == picture.height() &&
        expected->pixels() == picture.pixels()) {
        return ::testing::AssertionSuccess();
    }
    std::filesystem::path actual = path;
    // For example, pin.png becomes pin.actual.png in the same folder.
    actual.replace_extension(".actual.png");
    engine::FileSystem::writeText(actual, png);
    return ::testing::AssertionFailure() << "picture differs from " << path << "; see " << actual;
}

}  // namespace testsupport
