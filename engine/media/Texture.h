#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// How a texture's pixels came: with alpha, or as 24-bit RGB rows (the camera's picture).
enum class TextureFormat { RGBA32, RGB24 };

// A 2D image held in memory as 8-bit RGBA rows, top row first. Created empty, from pixels,
// from raw rows of its format, or by decoding an encoded image (PNG, JPEG, BMP, GIF, TGA,
// ...); encodes itself as PNG for screen captures and shared files (without alpha when it
// is RGB24).
class Texture : public Object {
public:
    Texture() = default;
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32);  // black; transparent in RGBA32

    // A picture from raw rows, top row first: 3 bytes a pixel for RGB24, 4 for RGBA32.
    // Nothing when the size is not above 0 or the bytes are not exactly width x height
    // pixels.
    static std::shared_ptr<Texture> fromRawData(int width, int height, TextureFormat format,
                                                std::span<const std::uint8_t> data);
    TextureFormat format() const { return format_; }

    // Decodes an encoded image; nothing when the bytes are not an image, with the reason
    // in *error when given.
    static std::shared_ptr<Texture> decode(std::string_view encoded, std::string* error = nullptr);
    // Replaces size and pixels with the decoded image; false (texture unchanged) when the
    // bytes are not an image.
    bool loadImage(std::string_view encoded, std::string* error = nullptr);
    // PNG bytes of the texture; empty for an empty texture.
    std::string encodeToPNG() const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // width*height*4
    // The same rows, writable, for code that fills whole pictures at once.
    std::uint8_t* pixelData() { return pixels_.data(); }

    struct Color32 {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        friend bool operator==(const Color32&, const Color32&) = default;
    };
    // x from the left, y from the top; out-of-range reads give transparent black.
    Color32 pixel(int x, int y) const;
    void setPixel(int x, int y, Color32 color);

protected:
    // New transparent black pixels at the given size (zero or less: empty).
    void allocate(int width, int height);

private:
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
