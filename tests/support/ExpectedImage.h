#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/media/Texture.h"

namespace testsupport {

// Compares a picture with the expected PNG at path, pixel for pixel; on a mismatch the
// picture is written beside it as "<name>.actual.png". With QUON_REWRITE_EXPECTED=1 in the
// environment the expected file is written instead (review the change before committing).
class ExpectedImage {
public:
    static ::testing::AssertionResult matches(const engine::Texture& picture, const std::filesystem::path& path);
};

}  // namespace testsupport
