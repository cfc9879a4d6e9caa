/*
 * Downloads a texture in a routine and puts it on a raw image. The LoadImage() overloads start
 * setImage() and return at once, while LoadImageAsync() starts the same routine and waits for its
 * end. The routine runs on the host picked by hostFor(), so its life is tied to that component.
 */
#include "app/shared/RawImageExtensions.h"

#include <memory>
#include <utility>

#include <fmt/format.h>

#include "app/shared/RequestLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/web/TextureDownloadHandler.h"
#include "engine/web/WebRequest.h"

namespace {

engine::Component* hostFor(engine::RawImage* image, engine::Component* mo) {
    return engine::Ref<engine::Component>(mo) ? mo : image;
}

// Disposes the request however the routine ends, also when its host stops it mid-wait.
struct DisposeOnExit {
    std::shared_ptr<engine::WebRequest> request;
    ~DisposeOnExit() { request->dispose(); }
};

}  // namespace

void RawImageExtensions::LoadImage(engine::RawImage* image, const std::string& uri, bool keepAsset, engine::Component* mo) {
    if (uri.empty() || !image) return;
    hostFor(image, mo)->startRoutine(setImage(image, uri, keepAsset));
}

void RawImageExtensions::LoadImage(engine::RectTransform* rectTransform, const std::string& uri, bool keepAsset,
                                   engine::Component* mo) {
    if (!rectTransform) return;
    LoadImage(rectTransform->getComponent<engine::RawImage>(), uri, keepAsset, mo);
}

engine::Routine RawImageExtensions::LoadImageAsync(engine::RawImage* image, std::string uri, bool keepAsset,
                                                  engine::Component* mo) {
    if (uri.empty() || !image) co_return;
    engine::Component* host = hostFor(image, mo);
    const engine::RoutineHandle running = host->startRoutine(setImage(image, std::move(uri), keepAsset));
    engine::RoutineScheduler& routines = host->engine().routines();
    // Built before the co_await: GCC 12 destroys a lambda made inside it twice.
    const engine::WaitUntil ended{[&routines, running] { return !routines.isRunning(running); }};
    // A routine that has already ended needs no wait, so the caller goes straight on.
    if (routines.isRunning(running)) co_await ended;
}

// The uri is copied and the image held as a Ref, since the caller's string and the image may be
// gone before the routine finishes.
engine::Routine RawImageExtensions::setImage(engine::Ref<engine::RawImage> image, std::string uri, bool) {
    auto request = engine::WebRequest::get(uri);
    request->setDownloadHandler(std::make_unique<engine::TextureDownloadHandler>());
    // Declared before send(), so each way out from here on disposes the request, the error return
    // included.
    DisposeOnExit disposer{request};
    request->send();
    co_await *request;
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Log::error(request->error() + RequestLog::masked(request->url()), image ? image->gameObject() : nullptr);
        co_return;
    }
    // The shared pointer keeps the texture alive independently of the request, which is disposed
    // when the routine ends.
    std::shared_ptr<engine::Texture> texture = request->downloadHandlerAs<engine::TextureDownloadHandler>()->texture();
    if (!image || !texture) co_return;
    image->setTexture(std::move(texture));
    const engine::Texture& shown = *image->texture();
    if (auto* fitter = image->getComponent<engine::AspectRatioFitter>()) {
        // The casts keep the fraction: 1920 by 1080 gives about 1.78.
        const float ratio = static_cast<float>(shown.width()) / static_cast<float>(shown.height());
        fitter->setAspectRatio(ratio);
        engine::Log::warning(fmt::format("Setting aspect ratio to {}", ratio));
    }
}

engine::Routine RawImageExtensions::WaitFor::Frames(int frameCount) {
    // With a count of 2 it waits at i = 0 and i = 1, then ends.
    for (int i = 0; i < frameCount; ++i) co_await engine::NextFrame{};
}
