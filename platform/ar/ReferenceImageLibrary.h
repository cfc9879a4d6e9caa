#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace platform {

// One picture the image tracker looks for: its name and printed width in metres.
struct ReferenceImage {
    std::string name;
    float width = 0.0f;
    std::shared_ptr<const engine::Texture> texture;  // none for the built-in images
};

// A set of reference images. The app's built-in library is fixed; a run-time one
// (MutableRuntimeReferenceImageLibrary) grows while the app runs.
class ReferenceImageLibrary {
public:
    ReferenceImageLibrary() = default;
    explicit ReferenceImageLibrary(std::vector<ReferenceImage> images) : images_(std::move(images)) {}
    virtual ~ReferenceImageLibrary() = default;

    virtual bool isMutable() const { return false; }
    const std::vector<ReferenceImage>& images() const { return images_; }
    std::size_t count() const { return images_.size(); }
    const ReferenceImage* find(const std::string& name) const;

protected:
    std::vector<ReferenceImage> images_;
};

}  // namespace platform
