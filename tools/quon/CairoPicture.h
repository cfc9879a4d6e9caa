#pragma once

#include <filesystem>
#include <string>

#include <cairo.h>

namespace quoncli {

// The end every cairo picture of the command line shares.
class CairoPicture {
public:
    // Ends the drawing, writes the surface as a PNG file and frees both; false, with the
    // reason, when the file cannot be written.
    static bool finish(cairo_t* cr, cairo_surface_t* surface, const std::filesystem::path& file, std::string* error);
};

}  // namespace quoncli
