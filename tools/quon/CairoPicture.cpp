#include "tools/quon/CairoPicture.h"

#include <fontconfig/fontconfig.h>
#include <fmt/format.h>

namespace quoncli {

bool CairoPicture::finish(cairo_t* cr, cairo_surface_t* surface, const std::filesystem::path& file,
                          std::string* error) {
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    // The labels' fonts stay cached by cairo and fontconfig until they are told to let go.
    cairo_debug_reset_static_data();
    FcFini();
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = fmt::format("cannot write {}: {}", file.string(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace quoncli
