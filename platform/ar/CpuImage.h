#pragma once

#include <memory>

namespace engine {
class Texture;
}

namespace platform {

class CpuImageConversion;
class DeviceARSessionSystem;

enum class CpuImageTransformation { None, MirrorAboutVerticalAxis, MirrorAboutHorizontalAxis };

// The camera's latest picture on the CPU, taken from the device's small pool: dispose it
// (or let it go) to give its slot back.
class CpuImage {
public:
    CpuImage(DeviceARSessionSystem& device, std::shared_ptr<const engine::Texture> picture);
    CpuImage(const CpuImage&) = delete;
    CpuImage& operator=(const CpuImage&) = delete;
    ~CpuImage();

    int width() const;
    int height() const;
    bool valid() const { return picture_ != nullptr; }
    // The whole picture at full size, converted on the next frame; a disposed image gives
    // a failed conversion.
    std::shared_ptr<CpuImageConversion> convertAsync(CpuImageTransformation transformation);
    void dispose();

private:
    DeviceARSessionSystem* device_;
    std::shared_ptr<const engine::Texture> picture_;
};

}  // namespace platform
