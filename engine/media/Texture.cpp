/*
 * Holds images as four bytes a pixel, whatever their format, and converts at the edges:
 * fromRawData() widens RGB rows, loadImage() has stb_image deliver RGBA, and encodeToPNG() drops
 * alpha for RGB24. width_, height_ and pixels_ change together, so pixel() and setPixel() need
 * only check coordinates against the size.
 */
#include "engine/media/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <limits>

namespace engine {

Texture::Texture(int width, int height, TextureFormat format) : format_(format) {
    allocate(width, height);
    if (format_ == TextureFormat::RGB24) {
        // allocate() zeroed the alpha bytes too, which sit at 3, 7, 11 and so on; RGB24 pixels
        // must be opaque.
        for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    }
}

std::shared_ptr<Texture> Texture::fromRawData(int width, int height, TextureFormat format,
                                              std::span<const std::uint8_t> data) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::size_t channels = format == TextureFormat::RGB24 ? 3 : 4;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Both tests are needed: a 2 x 2 RGB24 picture takes 12 bytes, and 13 / 3 is also 4, so only
    // the remainder refuses 13. Dividing the data size avoids multiplying the pixel count further.
    if (data.size() / channels != pixels || data.size() % channels != 0) return nullptr;
    auto texture = std::make_shared<Texture>(width, height, format);
    std::uint8_t* out = texture->pixels_.data();
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* in = &data[i * channels];
        out[i * 4] = in[0];
        out[i * 4 + 1] = in[1];
        out[i * 4 + 2] = in[2];
        out[i * 4 + 3] = channels == 4 ? in[3] : 255;
    }
    return texture;
}

void Texture::allocate(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    // The factors are widened before multiplying, because 40000 x 40000 x 4 does not fit in a
    // 32-bit int.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    // One zero side empties the whole texture, so 5 x 0 is stored as 0 x 0. assign() keeps the old
    // capacity, hence the request to give the memory back.
    if (width_ == 0 || height_ == 0) {
        width_ = 0;
        height_ = 0;
        pixels_.shrink_to_fit();
    }
}

std::shared_ptr<Texture> Texture::decode(std::string_view encoded, std::string* error) {
    auto texture = std::make_shared<Texture>();
    if (!texture->loadImage(encoded, error)) return nullptr;
    return texture;
}

bool Texture::loadImage(std::string_view encoded, std::string* error) {
    // stb_image takes the length as an int, so a larger size must be refused before the cast.
    if (encoded.empty() || encoded.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = encoded.empty() ? "no image data" : "image data too large";
        return false;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds; channels receives the file's own
    // count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()),
                                          static_cast<int>(encoded.size()), &w, &h, &channels, 4);
    if (data == nullptr) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unknown image format";
        return false;
    }
    // Members are written only after decoding succeeded, which leaves the old picture in place on
    // failure.
    width_ = w;
    height_ = h;
    // The format changes even if the texture was RGB24 before, so a later encodeToPNG() writes
    // alpha.
    format_ = TextureFormat::RGBA32;
    pixels_.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

std::string Texture::encodeToPNG() const {
    if (empty()) return {};
    std::string out;
    // stb_image_write takes a plain function pointer, so the lambda captures nothing and gets the
    // output string through the context argument.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (format_ == TextureFormat::RGB24) {
        // Three of every four bytes are kept: a 2 x 1 picture shrinks from 8 bytes to 6.
        std::vector<std::uint8_t> rgb(pixels_.size() / 4 * 3);
        for (std::size_t i = 0, o = 0; i < pixels_.size(); i += 4, o += 3) {
            rgb[o] = pixels_[i];
            rgb[o + 1] = pixels_[i + 1];
            rgb[o + 2] = pixels_[i + 2];
        }
        // The last argument is the row stride in bytes; rows are packed, so a width of 100 gives
        // 300 here and 400 for RGBA.
        stbi_write_png_to_func(append, &out, width_, height_, 3, rgb.data(), width_ * 3);
    } else {
        stbi_write_png_to_func(append, &out, width_, height_, 4, pixels_.data(), width_ * 4);
    }
    return out;
}

Texture::Color32 Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // For width 10, x 3 and y 2 this is (20 + 3) * 4 = 92, the pixel's red byte.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

// Writes outside the picture are dropped.
void Texture::setPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    pixels_[i] = color.r;
    pixels_[i + 1] = color.g;
    pixels_[i + 2] = color.b;
    pixels_[i + 3] = color.a;
}

}  // namespace engine
