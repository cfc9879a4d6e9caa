// Figures of the route list, on the sample server's generated 50 x 40 app (2,000 routes):
//   list-location-update-vs-frame-budget  one location update: every entry's distance label
//                                         and the reorder nearest first, against one frame at
//                                         60 frames per second. Target: at most 0.1.
//   list-theme-switch-vs-frame-budget     all routes to one theme: about 1,960 removals from
//                                         the filter's set, each handled by the list, and the
//                                         reorder they ask for, against the frame. Target: at
//                                         most 1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/route/records/QuonApp.h"
#include "bench/app/GeneratedApp.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/RouteListLayer.h"
#include "app/screens/list/RouteListController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/map/LocationProviders.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kThemes = 50;
constexpr int kRoutesPerTheme = 40;
// Odd, so the median is a true middle value: of 41 sorted times the one at index 20, with 20 on
// either side.
constexpr int kRounds = 41;
constexpr double kFrameMs = 1000.0 / 60.0;

// Takes the times by value, so sorting leaves the caller's order alone. The list must not be
// empty.
double medianMs(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double timed(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The ratio is a share of a 16.667 ms frame: 1.5 ms gives 0.090, within a target of 0.1. A figure
// above its target adds a line to the output but leaves the exit code at 0.
void print(const char* name, double ours, double target, const char* what) {
    const double ratio = ours / kFrameMs;
    std::printf("figure %s ratio %.3f (ours %.3f ms for %s, frame %.3f ms)\n", name, ratio, ours, what, kFrameMs);
    if (ratio > target) std::printf("  above the target of %.2f of a frame\n", target);
}

}  // namespace

int main() {
    // The process id gives each running bench a folder of its own; whatever an earlier process
    // with the same id left there is removed first.
    const auto device = std::filesystem::temp_directory_path() / ("quon-bench-list-" + std::to_string(::getpid()));
    std::filesystem::remove_all(device);
    engine::Log::setEcho(false);
    double update = 0, themeSwitch = 0;
    std::size_t entries = 0, removals = 0;
    {
        engine::Engine engine(device);
        engine.useFixedClock(1.0 / 60.0);
        auto container = std::make_shared<QuonContainer>(std::string(RootScene::CONTAINER));
        engine.resources().add(std::string(RootScene::CONTAINER), container);
        container->fromQuonApp(benchapp::generatedApp(kThemes, kRoutesPerTheme));
        RouteListController* list = nullptr;
        {
            // The batch lasts for the build alone: it is destroyed at the end of this block,
            // before the first step runs.
            auto batch = engine.beginAwakeBatch();
            list = RouteListLayer::build(engine, nullptr, nullptr, nullptr);
        }
        engine.step(3);
        entries = list->m_ListItems.size();
        // Hides the folder path of the same name until the block ends; the remove_all after the
        // block means the path again.
        auto& device = platform::LocationProviders::device();
        const platform::GeoCoordinate centre = container->getCenterPoint();

        // Across the app and back: most entries change places.
        std::vector<double> times;
        for (int i = 0; i < kRounds; ++i) {
            // Even rounds lie 0.05 degrees below the centre on both axes, odd rounds 0.05 above.
            // With centre.x at 51.50 the position jumps between 51.45 and 51.55, so no round
            // repeats the place of the one before.
            const platform::GeoCoordinate at{centre.x + (i % 2 ? 0.05 : -0.05), centre.y + (i % 2 ? 0.05 : -0.05)};
            times.push_back(timed([&] {
                device.setPosition(at);
                // Called directly so that the reorder falls inside the measured time and does not
                // wait for a frame.
                list->ReorderListItems();
            }));
            // Done outside the timed work, so captured lines neither pile up over the rounds nor
            // count in the figure.
            engine::Log::clearCaptured();
        }
        update = medianMs(times);

        // The vector is used again; without this the second median would mix in the location
        // times.
        times.clear();
        const std::string theme = container->getThemes().front().theme.name;
        for (int i = 0; i < kRounds; ++i) {
            // Puts the full set back before each measurement, untimed. The step lets the work this
            // asks for finish, so it does not leak into the timed switch.
            container->SetSelectedTheme("all_routes");
            engine.step();
            const std::size_t before = list->m_FilterController->GetFilterables().Count();
            times.push_back(timed([&] {
                container->SetSelectedTheme(theme);
                if (list->ReorderPending()) list->ReorderListItems();  // what the frame's end runs
            }));
            // Overwritten each round, so the last round's count is printed. With 2,000 filterables
            // before and the 40 of one theme after, it is 1,960.
            removals = before - list->m_FilterController->GetFilterables().Count();
            engine::Log::clearCaptured();
        }
        themeSwitch = medianMs(times);
    }
    std::filesystem::remove_all(device);
    const std::string updateWhat = std::to_string(entries) + " entries";
    const std::string switchWhat = std::to_string(removals) + " removals over " + std::to_string(entries) + " entries";
    print("list-location-update-vs-frame-budget", update, 0.1, updateWhat.c_str());
    print("list-theme-switch-vs-frame-budget", themeSwitch, 1.0, switchWhat.c_str());
    return 0;
}
