/*
 * Turns a finished cairo drawing into PNG bytes in memory and writes bytes to a file. Encoding
 * takes over the context and the surface and frees both whether it succeeds or not, so callers
 * must not touch them afterwards.
 */
#include "tools/quon/CairoPicture.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fontconfig/fontconfig.h>
#include <fmt/format.h>

namespace quoncli {

bool CairoPicture::finish(cairo_t* cr, cairo_surface_t* surface, const std::filesystem::path& file,
                          std::string* error) {
    // The file is opened only after encoding has succeeded, so a failed encoding leaves an
    // existing file as it was.
    const auto png = encode(cr, surface, error);
    return png && writeFile(*png, file, error);
}

std::optional<std::string> CairoPicture::encode(cairo_t* cr, cairo_surface_t* surface, std::string* error) {
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::string png;
    const cairo_status_t status = cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    // The labels' fonts stay cached by cairo and fontconfig until they are told to let go.
    cairo_debug_reset_static_data();
    // Has to follow the cairo reset, which lets go of the fonts cairo still holds from fontconfig.
    FcFini();
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = fmt::format("cannot encode the picture: {}", cairo_status_to_string(status));
        return std::nullopt;
    }
    return png;
}

bool CairoPicture::writeFile(const std::string& bytes, const std::filesystem::path& file, std::string* error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers all
    // three steps.
    if (!out.flush()) {
        if (error) *error = fmt::format("cannot write {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace quoncli
