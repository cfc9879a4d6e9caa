/*
 * Copies one camera frame into a texture without blocking: the routine acquires the image, starts
 * an asynchronous conversion and is suspended until that ends. Image and conversion are each
 * disposed by hand on every path that obtained them.
 */
#include "placeablestoolkit/debugging/ARCameraRenderTexture.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"
#include "platform/ar/CpuImageConversion.h"

namespace RerivavOveda::PlaceablesToolkit {

engine::Routine ARCameraRenderTexture::TryGetImage(std::function<void(std::shared_ptr<engine::Texture>)> OnResult) {
    // An unset manager and a camera without an image end the same way, with a null texture for the
    // caller.
    std::shared_ptr<platform::CpuImage> image = manager ? manager->tryAcquireLatestCpuImage() : nullptr;
    if (!image) {
        if (OnResult) OnResult(nullptr);
        co_return;
    }
    engine::Log::info(fmt::format("{}/{}", image->width(), image->height()), this);
    auto conversion = image->convertAsync(platform::CpuImageTransformation::MirrorAboutVerticalAxis);
    // The predicate refers to the local conversion, which stays alive in the routine's frame while
    // it is suspended.
    const engine::WaitUntil converted{[&conversion] { return conversion->isDone(); }};
    co_await converted;
    // The camera keeps only a few images; holding this one any longer would starve later grabs.
    image->dispose();
    if (conversion->status() != platform::CpuImageConversion::Status::Ready) {
        engine::Log::error(fmt::format("Request failed with status {0}", platform::toString(conversion->status())), this);
        conversion->dispose();
        co_return;
    }
    auto texture = engine::Texture::fromRawData(conversion->width(), conversion->height(),
                                                engine::TextureFormat::RGB24, conversion->data());
    // Released only after the texture is built, since the pixel data is read from the conversion.
    conversion->dispose();
    if (OnResult) OnResult(std::move(texture));
}

}  // namespace RerivavOveda::PlaceablesToolkit
