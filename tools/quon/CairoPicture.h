#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <cairo.h>

namespace quoncli {

// The end every cairo picture of the command line shares.
class CairoPicture {
public:
    // Ends the drawing, writes the surface as a PNG file and frees both; false, with the
    // reason, when the file cannot be written.
    static bool finish(cairo_t* cr, cairo_surface_t* surface, const std::filesystem::path& file, std::string* error);
    // Ends the drawing and frees both; the surface as PNG bytes, or nothing with the reason.
    static std::optional<std::string> encode(cairo_t* cr, cairo_surface_t* surface, std::string* error);
    // False, with the reason, when the file cannot be written.
    static bool writeFile(const std::string& bytes, const std::filesystem::path& file, std::string* error);
};

}  // namespace quoncli
