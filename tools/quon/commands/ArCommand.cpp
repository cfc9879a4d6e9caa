/*
 * Defines the ar command, which plays a world script and prints its timeline. The options are
 * bound to private members in configure, and run turns the parsed values into an
 * ARTimeline::Options: the compound texts of --runtime-image, --object and --place are parsed one
 * by one, and the rest is handed over nearly as it is. Bad input ends the command with the usage
 * status before anything is played, while a failed play gives the failure status.
 */
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "tools/quon/ARTimeline.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"

namespace quoncli {

// quon ar: plays a scripted AR world through the AR scene and prints what happened.
class ArCommand : public QuonCommand {
public:
    std::string name() const override { return "ar"; }
    std::string description() const override {
        return "play an AR world script through the AR scene and print its timeline";
    }
    void configure(CLI::App& command) override {
        // Replaces the command's text with a longer one that starts from the short summary, so the
        // two stay in step; the placeable settings come from ARPlacementWatch, which also parses
        // them.
        command.description(description() +
                            ".\nThe timeline shows the session's state and not-tracking reason, lifecycle changes, the "
                            "configuration's events, the point cloud being hidden, the mock plane's height, the poses "
                            "of the script's library images and what the script's touches do: taps with their pose "
                            "and plane, drags, turns, lock changes and anchors. Samples: sample/ar/.\n"
                            "--place puts a content package's template into the world while the script plays, "
                            "through the AR scene's placeables manager, and shows each step: the preview shown and "
                            "moved, the confirming tap, the pose it is placed at, its anchor, its scale and its "
                            "report. Their settings are the placeable's fields:\n" +
                            ARPlacementWatch::settingsHelp() +
                            "--legacy places through the marker-based compatibility mode instead: the marker SDK is "
                            "started (the script's \"marker\" part says when, or whether) and only RelativeTransform "
                            "content is placed, at its offset from the origin once the SDK runs.");
        command.add_option("script", script_, "the world script (JSON)")->required();
        command.add_option("--until", until_, "seconds of the session to play (default: a second after the last entry, "
                                              "at least 3)");
        command.add_option("--runtime-image", runtime_,
                           "NAME=PICTURE[@WIDTH]: add a picture as a run-time image target (width in metres, 0.2)");
        command.add_option("--object", objects_,
                           "draggable@X,Y,Z or rotatable@X,Y,Z: a 0.3 m cube for the script's touches to drag or "
                           "turn (locked by a short tap, unlocked by a long press, anchored as placed objects are)");
        command.add_option("--place", places_,
                           "PACKAGE:TEMPLATE@STRATEGY[,key=value...]: place a template of a package file (put into "
                           "the device's package cache and loaded from it) by TapOnPlane, CenterScreen, ImageTarget "
                           "or RelativeTransform");
        command.add_option("-o,--output", picture_,
                           "write a top-down picture (PNG): planes, the mock plane's height, the camera's track and "
                           "the placed objects with their anchors");
        command.add_flag("--legacy", legacy_, "place through the marker SDK's placeables manager (the legacy mode)");
        command.add_flag("--overlay", overlay_,
                         "print the testers' debug overlay at the end: origin, lifecycle state and not-tracking "
                         "reason, a panel per placeable, and the log viewer's last 50 lines");
        command.add_option("--camera-picture", cameraPicture_,
                           "FILE.png: write the AR camera's picture at the end, as the grabber converts it "
                           "(mirrored)");
        command.add_flag("--json", json_, "print one JSON document");
    }
    int run(const CommandContext&) override {
        std::string error;
        auto session = SessionOptions::fromSettings(&error);
        if (!session) {
            fmt::print(stderr, "quon: {}\n", error);
            return EXIT_USAGE;
        }
        ARTimeline::Options options;
        options.script = script_;
        // until_ starts at -1, so a negative value counts as not given and ARTimeline's own
        // default applies; 0 is a real value and is passed on.
        if (until_ >= 0) options.until = until_;
        options.device = session->device;
        options.platform = session->platform;
        // Each repeated option becomes one entry, in the order given. The first text that cannot
        // be parsed ends the command, so a play never starts with only part of what was asked for.
        for (const auto& text : runtime_) {
            auto image = parseRuntimeImage(text);
            if (!image) {
                fmt::print(stderr, "quon: --runtime-image wants NAME=PICTURE[@WIDTH], not {}\n", text);
                return EXIT_USAGE;
            }
            options.runtimeImages.push_back(*image);
        }
        for (const auto& text : objects_) {
            auto object = ARGestureWatch::parseObject(text);
            if (!object) {
                fmt::print(stderr, "quon: --object wants draggable@X,Y,Z or rotatable@X,Y,Z, not {}\n", text);
                return EXIT_USAGE;
            }
            options.objects.push_back(*object);
        }
        for (const auto& text : places_) {
            // Unlike the two parsers above, which return only an empty value, this one also fills
            // error, so the message comes from there.
            auto placement = ARPlacementWatch::parse(text, &error);
            if (!placement) {
                fmt::print(stderr, "quon: {}\n", error);
                return EXIT_USAGE;
            }
            options.placements.push_back(*placement);
        }
        options.picture = picture_;
        options.overlay = overlay_;
        options.legacy = legacy_;
        options.cameraPicture = cameraPicture_;
        auto report = ARTimeline::play(options, &error);
        if (!report) {
            fmt::print(stderr, "quon: {}\n", error);
            return EXIT_FAILURE_;
        }
        // The JSON text gets its closing newline here, while the plain text is printed just as the
        // report builds it.
        fmt::print("{}", json_ ? report->json() + "\n" : report->text());
        return EXIT_OK;
    }

private:
    static std::optional<ARRuntimeImage> parseRuntimeImage(const std::string& text) {
        const auto equals = text.find('=');
        // Neither side may be empty: "=a.png" has its sign at 0, and "logo=" has it as the last
        // character.
        if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) return std::nullopt;
        ARRuntimeImage image;
        image.name = text.substr(0, equals);
        std::string picture = text.substr(equals + 1);
        if (const auto at = picture.rfind('@'); at != std::string::npos) {
            try {
                std::size_t used = 0;
                image.width = std::stof(picture.substr(at + 1), &used);
                // stof stops at the first character it cannot use and reports how many it read; of
                // "0.3m" it reads 3 out of 4, so the text is refused. Text that does not start
                // with a number, or a number out of range, throws instead and meets the same
                // refusal.
                if (used != picture.size() - at - 1) return std::nullopt;
            } catch (const std::exception&) {
                return std::nullopt;
            }
            picture.resize(at);
        }
        image.picture = picture;
        return image;
    }

    std::string script_;
    double until_ = -1.0;
    std::vector<std::string> runtime_;
    std::vector<std::string> objects_;
    std::vector<std::string> places_;
    std::string picture_;
    std::string cameraPicture_;
    bool legacy_ = false;
    bool overlay_ = false;
    bool json_ = false;
};

QUON_COMMAND(ArCommand, 30)

}  // namespace quoncli
