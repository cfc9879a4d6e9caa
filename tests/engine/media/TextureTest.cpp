/*
 * Checks that pictures keep their size and pixels through PNG, and that bad input is refused
 * without side effects. Textures are built pixel by pixel or from raw rows, encoded, decoded again
 * and compared.
 */
#include "engine/media/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::Texture;

TEST(Texture, PngRoundTripKeepsSizeAndPixels) {
    Texture original(3, 2);
    original.setPixel(0, 0, {255, 0, 0, 255});
    // The last pixel of a 3 x 2 picture, so swapped width and height would show. Its low alpha
    // would reveal color values that were multiplied by alpha on the way.
    original.setPixel(2, 1, {10, 20, 30, 40});
    const std::string png = original.encodeToPNG();
    ASSERT_GT(png.size(), 8u);
    // Starts at 1 because the first byte of the PNG signature is not a letter.
    EXPECT_EQ(png.substr(1, 3), "PNG");

    auto decoded = Texture::decode(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 3);
    EXPECT_EQ(decoded->height(), 2);
    EXPECT_EQ(decoded->pixels(), original.pixels());
    EXPECT_EQ(decoded->pixel(2, 1), (Texture::Color32{10, 20, 30, 40}));
}

TEST(Texture, UndecodableBytesLeaveTheTextureAsItWasAndSayWhy) {
    Texture texture(1, 1);
    texture.setPixel(0, 0, {1, 2, 3, 4});
    // The third text is the complete PNG signature with nothing after it, so a check of the
    // signature alone would accept it.
    for (const std::string& bytes : {std::string(), std::string("not an image at all"), std::string("\x89PNG\r\n\x1a\n", 8)}) {
        std::string error;
        EXPECT_FALSE(texture.loadImage(bytes, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(texture.width(), 1);
        EXPECT_EQ(texture.pixel(0, 0), (Texture::Color32{1, 2, 3, 4}));
    }
    EXPECT_EQ(Texture::decode("garbage"), nullptr);
}

TEST(Texture, OutOfRangePixelsAreTransparentAndIgnored) {
    Texture texture(2, 2);
    texture.setPixel(5, 5, {9, 9, 9, 9});
    EXPECT_EQ(texture.pixel(-1, 0), Texture::Color32{});
    // Valid columns are 0 and 1, so 2 is the first one outside.
    EXPECT_EQ(texture.pixel(2, 0), Texture::Color32{});
    EXPECT_TRUE(Texture().encodeToPNG().empty());
}

TEST(Texture, RawRgbRowsMakeAnOpaqueRgb24PictureAndAWrongSizeMakesNone) {
    const std::vector<std::uint8_t> rgb{255, 0, 0, 0, 0, 255};  // 2 x 1: red, blue
    auto texture = Texture::fromRawData(2, 1, engine::TextureFormat::RGB24, rgb);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->format(), engine::TextureFormat::RGB24);
    EXPECT_EQ(texture->pixel(0, 0), (Texture::Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->pixel(1, 0), (Texture::Color32{0, 0, 255, 255}));
    auto decoded = Texture::decode(texture->encodeToPNG());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels(), texture->pixels());

    // The data must fit width x height x bytes per pixel exactly. These six bytes are too few for
    // 2 x 2 RGB24 (12) and too many for 1 x 1 RGBA32 (4), and a zero width is refused as well.
    EXPECT_FALSE(Texture::fromRawData(2, 2, engine::TextureFormat::RGB24, rgb));
    EXPECT_FALSE(Texture::fromRawData(0, 1, engine::TextureFormat::RGB24, {}));
    EXPECT_FALSE(Texture::fromRawData(1, 1, engine::TextureFormat::RGBA32, rgb));
}

}  // namespace
