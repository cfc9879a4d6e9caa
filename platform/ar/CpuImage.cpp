/*
 * Holds one camera picture together with its slot in the device's pool, and copies the picture
 * into packed RGB bytes through work scheduled on the device, which ends in the conversion object
 * handed to the caller.
 */
#include "platform/ar/CpuImage.h"

#include <vector>

#include "engine/media/Texture.h"
#include "platform/ar/CpuImageConversion.h"
#include "platform/ar/DeviceARSessionSystem.h"

namespace platform {

// Takes no slot itself: dispose gives one back, so the slot has to be taken with takeCpuImage
// beforehand.
CpuImage::CpuImage(DeviceARSessionSystem& device, std::shared_ptr<const engine::Texture> picture)
    : device_(&device), picture_(std::move(picture)) {}

CpuImage::~CpuImage() { dispose(); }

int CpuImage::width() const { return picture_ ? picture_->width() : 0; }

int CpuImage::height() const { return picture_ ? picture_->height() : 0; }

void CpuImage::dispose() {
    // The picture doubles as the mark of a held slot, so the destructor after an explicit dispose
    // gives nothing back twice.
    if (!picture_) return;
    picture_.reset();
    device_->releaseCpuImage();
}

std::shared_ptr<CpuImageConversion> CpuImage::convertAsync(CpuImageTransformation transformation) {
    auto conversion = std::make_shared<CpuImageConversion>();
    std::weak_ptr<CpuImageConversion> target = conversion;
    DeviceARSessionSystem* device = device_;
    // The work holds its own reference to the picture, so disposing this image before the next
    // frame doesn't disturb the conversion. The conversion is held weakly: once the caller lets it
    // go, the copy is skipped.
    device_->schedule(1, [target, device, picture = picture_, transformation] {
        auto conversion = target.lock();
        if (!conversion) return;
        if (!picture || device->world().pictureConversionFails()) {
            conversion->fail();
            return;
        }
        const int w = picture->width(), h = picture->height();
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Mirroring picks the source pixel: with w = 4, output column 0 reads column 3.
                const int sx = transformation == CpuImageTransformation::MirrorAboutVerticalAxis ? w - 1 - x : x;
                const int sy = transformation == CpuImageTransformation::MirrorAboutHorizontalAxis ? h - 1 - y : y;
                const auto p = picture->pixel(sx, sy);
                std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                out[0] = p.r;
                out[1] = p.g;
                out[2] = p.b;
            }
        }
        conversion->finish(w, h, std::move(rgb));
    });
    return conversion;
}

}  // namespace platform
