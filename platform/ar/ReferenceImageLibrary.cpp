/*
 * Finds a reference image by exact name; the first match wins, null means none.
 */
#include "platform/ar/ReferenceImageLibrary.h"

namespace platform {

const ReferenceImage* ReferenceImageLibrary::find(const std::string& name) const {
    for (const auto& image : images_) {
        if (image.name == name) return &image;
    }
    return nullptr;
}

}  // namespace platform
