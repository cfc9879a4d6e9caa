// One screen capture of a portrait phone frame (1080 x 1920): the AR camera's picture
// behind three full-screen images, against the time a 60 fps frame has.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenBackground.h"
#include "engine/ui/ScreenCapture.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<engine::Texture> pattern(int w, int h, std::uint8_t alpha) {
    auto t = std::make_shared<engine::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->setPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x ^ y), alpha});
    return t;
}

}  // namespace

int main() {
    engine::Log::setEcho(false);
    testsupport::TempDir dir{"quon-bench-capture"};
    engine::Engine engine{dir.path()};
    engine::Screen::of(engine).setResolution(1080, 1920);

    // The camera picture is landscape, as a phone camera delivers it.
    auto camera = pattern(1920, 1080, 255);
    int owner = 0;
    engine::ScreenBackground::of(engine).show(&owner, [camera] { return camera; });
    auto* canvas = engine.createGameObject("Canvas")->addComponent<engine::Canvas>();
    canvas->forceUpdate();
    // A frame with holes, a translucent tint and an opaque photo: every blending path.
    const std::uint8_t alphas[] = {0, 128, 255};
    for (std::uint8_t alpha : alphas) {
        auto* go = engine.createGameObject("Image", &canvas->transform());
        auto* rect = go->addComponent<engine::RectTransform>();
        rect->setSizeDelta({1080, 1920});
        rect->setAnchoredPosition({0, 0});
        go->addComponent<engine::RawImage>()->setTexture(pattern(540, 960, alpha));
    }

    constexpr int kRuns = 30;
    std::vector<double> ms;
    unsigned checksum = 0;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        auto picture = engine::ScreenCapture::CaptureScreenshotAsTexture(engine);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        checksum += picture->pixel(i, i).r;
    }
    std::sort(ms.begin(), ms.end());
    const double ours = ms[ms.size() / 2];
    const double frame = 1000.0 / 60.0;
    std::fprintf(stderr, "bench_capture: median of %d captures, checksum %u\n", kRuns, checksum);
    std::printf("figure capture-1080x1920-vs-frame-budget ratio %.3f (ours %.2f ms, 60 fps frame %.2f ms)\n", ours / frame, ours, frame);
    return 0;
}
