/*
 * Opens the panorama scene for one POI of a downloaded route, reports its picture and sound, then
 * touches the screen and follows the scene until it is left. The route and POI are selected in the
 * app's state before the scene opens. From there the sphere's controller is the source of truth:
 * its texture, finished flag, video state and finish count are polled while the session runs
 * frames. A picture that cannot be written is remembered as a failure, but the visit still goes on
 * to its end.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/poi/PanoramicSphereController.h"
#include "app/route/records/RouteObject.h"
#include "app/scenes/PanoramaScene.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Screen.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/ScreenScene.h"

namespace quoncli {

// quon panorama: a downloaded route's panorama scene as it opens for one POI: the picture
// on the sphere and the audio, then a touch: the POI found, the final video (played, none,
// failed) and the scene left.
class PanoramaCommand : public QuonCommand {
public:
    std::string name() const override { return "panorama"; }
    std::string description() const override { return "open a downloaded route's panorama scene for a POI and touch it"; }
    void configure(CLI::App& command) override {
        command.add_option("ROUTE_ID", routeId_, "the route's id")->required();
        command.add_option("POI_ID", poiId_, "the id of the route's POI")->required();
        command.add_option("--touch-after", touchAfter_, "seconds until the simulated touch (default 1)")
            ->check(CLI::Range(0.0, 3600.0));
        command.add_option("-o,--output", output_, "write the sphere's picture to this PNG file");
    }
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto session = Commands::openedSession(&status);
        if (!session) return status;
        auto route = Commands::downloadedRoute(*session, routeId_);
        if (!route) return EXIT_FAILURE_;
        const Routepoi* poi = nullptr;
        for (const Routepoi& candidate : route->routepois) {
            if (candidate.id == poiId_) poi = &candidate;
        }
        if (!poi) {
            fmt::print(stderr, "quon: route {} has no POI {}\n", routeId_, poiId_);
            return EXIT_FAILURE_;
        }
        // A different visual asset draws a warning and no more; the scene is opened all the same.
        if (poi->visualAsset.visual_asset_type != "360_texture") {
            fmt::print(stderr, "quon: POI {} is no panorama (its visual asset is \"{}\"); showing it anyway\n", poiId_,
                       poi->visualAsset.visual_asset_type);
        }
        // Both selections come before the scene opens, because the scene is not told the POI when
        // it is opened below.
        session->container().SetSelectedRoute(route);
        route->setSelectedPoi(poi);
        fmt::print("{} \"{}\"\n", poiId_, poi->name);

        if (!ScreenScene::open(*session, &PanoramaScene::registerWith, PanoramaScene::NAME)) return EXIT_FAILURE_;
        engine::Engine& engine = session->engine();
        auto* sphere = engine.find(std::string(PanoramaScene::SPHERE))->getComponent<PanoramicSphereController>();
        auto* sound = sphere->getComponent<engine::AudioSource>();
        // The picture and the sound are local files: a few frames bring them.
        const double opened = engine.time().time;
        session->runUntil([&] { return engine.time().time - opened >= touchAfter_; });
        // Holding a share of the texture keeps it alive for the size and the file, whatever the
        // sphere does with its own.
        const std::shared_ptr<engine::Texture> picture = sphere->t;
        if (picture) {
            fmt::print("Picture: {} x {}\n", picture->width(), picture->height());
        } else {
            fmt::print("Picture: none\n");
        }
        if (sound && sound->clip) {
            // A clip that is not playing at this point is reported as played to its end.
            fmt::print("Audio: {:.1f} s, {}\n", sound->clip->length(), sound->isPlaying() ? "playing" : "played to its end");
        } else {
            fmt::print("Audio: none\n");
        }
        if (!output_.empty()) {
            if (!picture) {
                fmt::print(stderr, "quon: the sphere has no picture to write\n");
                // The status is set without returning, so the touch and the video are still tried
                // and the failure comes out at the end.
                status = EXIT_FAILURE_;
            } else if (!(std::ofstream(output_, std::ios::binary) << picture->encodeToPNG())) {
                fmt::print(stderr, "quon: cannot write {}\n", output_.string());
                status = EXIT_FAILURE_;
            }
        }

        const engine::Screen& screen = engine::Screen::of(engine);
        engine::Input& input = engine::Input::of(engine);
        // The touch goes to the centre of the screen, for example (540, 960) on one of 1080 x
        // 1920.
        const glm::vec2 middle(screen.width() / 2.0f, screen.height() / 2.0f);
        // The editor build is driven by the mouse and the others by touches, so the same press is
        // given in the form the platform reads.
        if (engine.application().isEditor()) {
            input.setMousePosition(middle);
            input.pressMouse();
        } else {
            input.setTouches({engine::Touch{0, middle, engine::TouchPhase::Began}});
        }
        // The press is held until the controller has reacted, and taken back afterwards; releasing
        // it earlier could hide it from a frame that polls the input.
        session->runUntil([&] { return sphere->hasFinished; });
        if (engine.application().isEditor()) {
            input.releaseMouse();
        } else {
            input.setTouches({});
        }
        fmt::print("Touched: {}\n", poi->wasFound ? "found" : "not found");
        using Video = PanoramicSphereController::VideoState;
        // A failed video also ends this wait, since its state can be reported before the scene is
        // left; the leaving is waited for separately below.
        session->runUntil([&] { return sphere->finishCount() > 0 || sphere->videoState() == Video::Failed; });
        auto* player = sphere->cameraPlaneVideoPlayer.get();
        switch (sphere->videoState()) {
            case Video::None: fmt::print("Final video: none\n"); break;
            case Video::Failed: fmt::print("Final video: failed\n"); break;
            case Video::Ended:
                // The player may be gone by now, in which case zeros are printed for the length
                // and size.
                fmt::print("Final video: played ({:.1f} s, {} x {})\n", player ? player->length() : 0.0,
                           player ? player->width() : 0, player ? player->height() : 0);
                break;
            // Reached when the wait ran out with the video in a state other than none, failed or
            // ended.
            default: fmt::print("Final video: still waiting\n"); break;
        }
        session->runUntil([&] { return sphere->finishCount() > 0; });
        if (sphere->finishCount() == 0) {
            fmt::print(stderr, "quon: the scene was not left in time\n");
            return EXIT_FAILURE_;
        }
        fmt::print("Scene left\n");
        // Not a plain success: a picture that could not be written earlier still makes the command
        // fail here.
        return status;
    }

private:
    int routeId_ = 0;
    int poiId_ = 0;
    double touchAfter_ = 1.0;
    std::filesystem::path output_;
};

QUON_COMMAND(PanoramaCommand, 50)

}  // namespace quoncli
