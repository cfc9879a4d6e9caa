/*
 * Reads placement requests from text, loads their templates and reports how the placements go. A
 * request passes through parse, which checks its form without a package, then load, which builds
 * the real placeable, and then begin, which starts one routine for each. From then on poll
 * compares the scene with what was last told, once a frame, and tells the differences. Load must
 * have succeeded before begin, because begin and poll use the placeables without testing them. One
 * table of settings serves the parsing, the loading and the help text.
 */
#include "tools/quon/ARPlacementWatch.h"

#include <charconv>
#include <cmath>
#include <map>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Strings.h"
#include "engine/media/Texture.h"
#include "engine/packages/ContentPackage.h"
#include "engine/packages/ObjectTemplate.h"
#include "engine/packages/PackageArchive.h"
#include "engine/packages/PackageCache.h"
#include "engine/packages/PackageManifest.h"
#include "engine/packages/PackageRequest.h"
#include "engine/ui/Material.h"
#include "placeablestoolkit/gestures/ARGestureManager.h"
#include "placeablestoolkit/listeners/ARGestureListener.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"
#include "placeablestoolkit/placeables/Placeable.h"
#include "placeablestoolkit/scaling/ScaleAdjust.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"

namespace quoncli {

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

// Rounds to three decimals, so 0.12345 becomes 0.123. The added 0.0 removes the sign of a negative
// zero, which small negative values would otherwise leave.
std::vector<double> triple(glm::vec3 v) {
    auto clean = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0 + 0.0; };
    return {clean(v.x), clean(v.y), clean(v.z)};
}

// Applies one setting's value to a placeable. Without a package (while the command line is
// read) only the value's form is checked; templates and pictures are looked up when loading.
using Apply = std::function<bool(Placeable& p, const std::string& value, engine::ContentPackage* package,
                                 std::string& why)>;

// One row of the settings table: the name to match, the text for the help and the function that
// checks and stores a value.
struct Setting {
    const char* key;
    const char* values;
    Apply apply;
};

// The whole text must be a number: "1.5" passes, while "1.5m", " 1" and an empty text fail. The
// parser accepts "inf" and "nan", so the finite test is needed to refuse them. The target may
// already be changed when this returns false, as "1.5m" leaves 1.5 in it.
bool readFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && std::isfinite(out);
}

// Case does not matter, so "Yes" is true. Any word outside the two lists fails and leaves the
// target as it was.
bool readBool(const std::string& text, bool& out) {
    const std::string v = engine::Strings::lower(text);
    if (v == "true" || v == "1" || v == "yes") return out = true, true;
    if (v == "false" || v == "0" || v == "no") return out = false, true;
    return false;
}

// Makes the setter for one float member. The member pointer is captured by value, so the same code
// serves many rows and works on whichever placeable is passed in.
Apply floatField(float Placeable::*field) {
    return [field](Placeable& p, const std::string& v, engine::ContentPackage*, std::string& why) {
        if (readFloat(v, p.*field)) return true;
        why = "wants a finite number";
        return false;
    };
}

Apply boolField(bool Placeable::*field) {
    return [field](Placeable& p, const std::string& v, engine::ContentPackage*, std::string& why) {
        if (readBool(v, p.*field)) return true;
        why = "wants true or false";
        return false;
    };
}

// The list of names is copied into the returned function, since the table keeps that function long
// after this call has ended. A match ignores case and stores the paired value.
template <class E>
Apply enumField(E Placeable::*field, std::vector<std::pair<const char*, E>> names) {
    return [field, names](Placeable& p, const std::string& v, engine::ContentPackage*, std::string& why) {
        for (const auto& [name, value] : names) {
            if (engine::Strings::equalsIgnoringCase(v, name)) return p.*field = value, true;
        }
        why = "is not one of the values shown in --help";
        return false;
    };
}

// Built at the first call and constant afterwards, so pointers to its rows, as findSetting returns
// them, stay valid.
const std::vector<Setting>& settings() {
    static const std::vector<Setting> table = {
        {"Silhouette", "Shade or a TEMPLATE of the package",
         [](Placeable& p, const std::string& v, engine::ContentPackage* package, std::string& why) {
             // The word is tested before template names, so a template called "Shade" in any case
             // cannot be chosen here.
             if (engine::Strings::equalsIgnoringCase(v, "Shade")) {
                 p.m_SilhouetteType = SilhouetteType::Shade;
                 p.m_SilhouetteMaterial = std::make_shared<engine::Material>("Silhouette");
                 return true;
             }
             p.m_SilhouetteType = SilhouetteType::Prefab;
             if (v.empty()) return why = "wants Shade or a template", false;
             // During parsing the check ends here: the name is known to be non-empty, but whether
             // such a template exists is settled at loading.
             if (!package) return true;
             p.m_Silhouette = package->loadAsset<engine::ObjectTemplate>(v);
             if (!p.m_Silhouette) why = "names no template of " + package->name();
             return static_cast<bool>(p.m_Silhouette);
         }},
        {"SilhouetteShadeWidth", "metres", floatField(&Placeable::m_SilhouetteShadeWidth)},
        {"SilhouetteShadeDepth", "metres", floatField(&Placeable::m_SilhouetteShadeDepth)},
        {"Anchor", "true/false", boolField(&Placeable::m_Anchor)},
        {"ReferenceImageName", "the image's name",
         [](Placeable& p, const std::string& v, engine::ContentPackage*, std::string& why) {
             p.m_ReferenceImageName = v;
             if (v.empty()) why = "wants a name";
             return !v.empty();
         }},
        {"ReferenceImageTexture", "a PNG or JPEG file: the image is added at run time",
         [](Placeable& p, const std::string& v, engine::ContentPackage* package, std::string& why) {
             // Set before the value is looked at, so a placeable used for parsing has the flag
             // too, though without a picture.
             p.m_ReferenceRuntimeImage = true;
             if (v.empty()) return why = "wants a picture file", false;
             if (!package) return true;
             // The picture comes from the file system, not from the package; the package argument
             // only shows that this is the loading pass.
             auto bytes = engine::FileSystem::readText(v);
             // This reason stands when the file gives no bytes, and decode is handed the same
             // string for its own. After a success the text is ignored, because the result is
             // true.
             why = "cannot be read";
             p.m_ReferenceImageTexture = bytes ? engine::Texture::decode(*bytes, &why) : nullptr;
             return static_cast<bool>(p.m_ReferenceImageTexture);
         }},
        {"TargetWidth", "metres", floatField(&Placeable::m_TargetWidth)},
        {"UpdatePositionToTarget", "true/false", boolField(&Placeable::m_UpdatePositionToTarget)},
        {"RespectPoseRotation", "true/false", boolField(&Placeable::m_RespectPoseRotation)},
        {"LifecycleTrigger", "Scanning, Tracking, PlanesFound",
         enumField(&Placeable::m_LifecycleTrigger, std::vector<std::pair<const char*, ARLifecycleState>>{
                                                       {"Scanning", ARLifecycleState::Scanning},
                                                       {"Tracking", ARLifecycleState::Tracking},
                                                       {"PlanesFound", ARLifecycleState::PlanesFound}})},
        {"OrientationType", "Ground, Device",
         enumField(&Placeable::m_OrientationType, std::vector<std::pair<const char*, OrientationType>>{
                                                      {"Ground", OrientationType::Ground},
                                                      {"Device", OrientationType::Device}})},
        {"PositionX", "metres", floatField(&Placeable::m_PositionX)},
        {"PositionY", "metres", floatField(&Placeable::m_PositionY)},
        {"PositionZ", "metres", floatField(&Placeable::m_PositionZ)},
        {"RotationX", "degrees", floatField(&Placeable::m_RotationX)},
        {"RotationY", "degrees", floatField(&Placeable::m_RotationY)},
        {"RotationZ", "degrees", floatField(&Placeable::m_RotationZ)},
        {"ScaleToFrustumWhenPlaced", "true/false", boolField(&Placeable::m_ScaleToFrustumWhenPlaced)},
        {"MinScale", "a factor", floatField(&Placeable::m_MinScale)},
        {"MaxScale", "a factor", floatField(&Placeable::m_MaxScale)},
        {"FaceCameraWhenPlaced", "true/false", boolField(&Placeable::m_FaceCameraWhenPlaced)},
    };
    return table;
}

// Accepts the member's spelling as well: "m_positionx" loses its prefix and then matches PositionX
// regardless of case. The prefix itself must be in lower case. Returns null for an unknown name.
const Setting* findSetting(std::string key) {
    if (key.rfind("m_", 0) == 0) key = key.substr(2);
    for (const Setting& s : settings()) {
        if (engine::Strings::equalsIgnoringCase(key, s.key)) return &s;
    }
    return nullptr;
}

// Applies the settings in the order given, so the later of two equal keys wins. It stops at the
// first failure and leaves the earlier changes in the placeable, which the caller should then give
// up. The error may be null.
bool applyAll(Placeable& p, const ARPlacementRequest& request, engine::ContentPackage* package, std::string* error) {
    for (const auto& [key, value] : request.settings) {
        std::string why;
        // The lookup is used without a null test because parse has already refused unknown keys.
        if (!findSetting(key)->apply(p, value, package, why)) {
            if (error) *error = fmt::format("--place {}: {}={} {}", request.text, key, value, why);
            return false;
        }
    }
    return true;
}

// Keeps empty parts, also at the end: "a,,b," gives "a", "", "b" and "". An empty text gives one
// empty part, so the result has at least one element.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1) {
        parts.push_back(text.substr(from, at - from));
    }
    parts.push_back(text.substr(from));
    return parts;
}

// Loads a package file through the engine's package cache, as the app loads a POI's content.
std::shared_ptr<engine::ContentPackage> loadThroughCache(engine::Engine& engine, const std::filesystem::path& file,
                                                         std::string& why) {
    auto archive = engine::PackageArchive::read(file, &why);
    if (!archive) return nullptr;
    auto manifest = engine::PackageManifest::fromArchive(*archive, &why);
    if (!manifest) return nullptr;
    // The manifest's name and this hash together identify the cache entry; storing and loading
    // must use the same pair.
    const engine::Hash128 hash = archive->contentHash();
    if (!engine::PackageCache::of(engine).put(manifest->name, hash, file)) {
        why = "the package cache refused it";
        return nullptr;
    }
    auto request = engine::ContentPackage::loadFromCacheAsync(engine, manifest->name, hash);
    // Turns the asynchronous load into a blocking one by running frames until the request is done.
    engine.stepUntil([&] { return request->isDone(); }, 10);
    // A request still not done after the stepping has no error of its own to give, hence the
    // separate text.
    if (!request->package()) why = request->isDone() ? request->error() : "it did not load";
    return request->package();
}

// Runs the placement routines.
struct Host : engine::ComponentOf<Host> {};

}  // namespace

// Takes "poi.pkg:Statue@TapOnPlane,PositionX=1.5" apart into package "poi.pkg", template "Statue",
// the strategy and one setting. On failure it returns nothing and, if the caller gave a string,
// fills in the reason.
std::optional<ARPlacementRequest> ARPlacementWatch::parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<ARPlacementRequest> {
        if (error) *error = "--place " + text + ": " + why;
        return std::nullopt;
    };
    ARPlacementRequest request;
    request.text = text;
    // The last @ is used, so the package path may contain one. A setting's value may not, as the
    // split would then fall inside the settings.
    const auto at = text.rfind('@');
    if (at == std::string::npos) return fail("wants PACKAGE:TEMPLATE@STRATEGY[,key=value...]");
    const std::string where = text.substr(0, at);
    // The last colon is used, so "C:/poi.pkg:Statue" keeps its drive letter in the package part.
    // The test below refuses an empty package or template name.
    const auto colon = where.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == where.size()) {
        return fail("wants PACKAGE:TEMPLATE before the @");
    }
    request.package = where.substr(0, colon);
    request.templateName = where.substr(colon + 1);
    // The first part is the strategy and the rest are settings. A comma always separates, so a
    // value cannot contain one.
    auto parts = split(text.substr(at + 1), ',');
    bool known = false;
    for (auto s : {PlacementStrategy::TapOnPlane, PlacementStrategy::CenterScreen, PlacementStrategy::ImageTarget,
                   PlacementStrategy::RelativeTransform}) {
        if (engine::Strings::equalsIgnoringCase(parts[0], toString(s))) request.strategy = s, known = true;
    }
    if (!known) return fail("the strategy is TapOnPlane, CenterScreen, ImageTarget or RelativeTransform");
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // The first equals sign divides key from value: "ReferenceImageName=a=b" gives the value
        // "a=b". An empty value gets past here and is left to the setting's own check.
        const auto equals = parts[i].find('=');
        if (equals == std::string::npos || equals == 0) return fail("settings are key=value, not " + parts[i]);
        const std::string key = parts[i].substr(0, equals);
        if (!findSetting(key)) return fail("no setting " + key + " (see --help)");
        request.settings.emplace_back(key, parts[i].substr(equals + 1));
    }
    // A trial run on a throwaway placeable finds malformed values before any package is opened.
    // The null package limits it to checks of form.
    Placeable scratch;
    std::string why;
    if (!applyAll(scratch, request, nullptr, &why)) {
        // This text already begins with the request, so it is passed on as it is instead of going
        // through fail, which would add the beginning again.
        if (error) *error = why;
        return std::nullopt;
    }
    // Checked after the settings have been applied, since the name may stand anywhere among them.
    if (request.strategy == PlacementStrategy::ImageTarget && scratch.m_ReferenceImageName.empty()) {
        return fail("ImageTarget needs ReferenceImageName=NAME");
    }
    return request;
}

// Made from the same table that parse searches, so the help names exactly the settings that are
// accepted.
std::string ARPlacementWatch::settingsHelp() {
    std::string out;
    for (const Setting& s : settings()) out += fmt::format("  {}: {}\n", s.key, s.values);
    return out;
}

struct ARPlacementWatch::State {
    engine::Engine* engine = nullptr;
    Tell tell;
    const ARSceneSetup* ar = nullptr;
    // A request together with what was last told about it. The entries are allocated singly
    // because the placement callbacks keep pointers to them.
    struct Watched {
        ARPlacementRequest request;
        std::string name;
        std::shared_ptr<Placeable> placeable;
        engine::Ref<engine::GameObject> instance;
        engine::Ref<platform::ARAnchor> anchor;
        // The position last told, from which the next movement is measured.
        glm::vec3 at{0.0f};
        // A negative start value stands for "not told yet", so the first ordinary scale is
        // reported.
        float scale = -1.0f;
    };
    std::vector<std::unique_ptr<Watched>> placements;
    // Keyed by the path as it was typed, so requests naming the same path share one load. The
    // packages are held here for as long as the watch exists.
    std::map<std::string, std::shared_ptr<engine::ContentPackage>> packages;
    engine::Ref<engine::GameObject> preview;
    glm::vec3 previewAt{0.0f};
    engine::ListenerId polled = 0;

    void poll();
};

ARPlacementWatch::ARPlacementWatch(engine::Engine& engine, std::vector<ARPlacementRequest> requests, Tell tell)
    : state_(std::make_unique<State>()) {
    state_->engine = &engine;
    state_->tell = std::move(tell);
    std::map<std::string, int> seen;
    for (auto& request : requests) {
        auto watched = std::make_unique<State::Watched>();
        // The count has to be taken before the request is moved away below. Two requests for
        // "Statue" are named "Statue" and "Statue 2".
        const int n = ++seen[request.templateName];
        watched->name = n == 1 ? request.templateName : fmt::format("{} {}", request.templateName, n);
        watched->request = std::move(request);
        state_->placements.push_back(std::move(watched));
    }
}

ARPlacementWatch::~ARPlacementWatch() {
    // The id is still zero when begin was never called, and then there is nothing to remove.
    if (state_->polled) state_->engine->beforeRender.removeListener(state_->polled);
}

// Works through the requests in order and stops at the first failure, leaving later ones without a
// placeable. Begin must therefore not follow a false result.
bool ARPlacementWatch::load(std::string* error) {
    State& s = *state_;
    for (auto& w : s.placements) {
        const ARPlacementRequest& request = w->request;
        // A reference into the map, so a loaded package is stored for later requests at once. A
        // failed load leaves a null entry, which is tried again if it is asked for later.
        auto& package = s.packages[request.package];
        if (!package) {
            std::string why;
            package = loadThroughCache(*s.engine, request.package, why);
            if (!package) {
                if (error) *error = fmt::format("--place {}: {}: {}", request.text, request.package, why);
                return false;
            }
        }
        auto prefab = package->loadAsset<engine::ObjectTemplate>(request.templateName);
        if (!prefab) {
            std::string names;
            for (const auto& name : package->allAssetNames()) {
                // Loading each asset as a template is how the templates are told from other
                // assets; this is done just for the error message.
                if (package->loadAsset<engine::ObjectTemplate>(name)) names += (names.empty() ? "" : ", ") + name;
            }
            if (error) {
                *error = fmt::format("--place {}: {} has no template {} (templates: {})", request.text, package->name(),
                                     request.templateName, names.empty() ? "none" : names);
            }
            return false;
        }
        w->placeable = std::make_shared<Placeable>();
        w->placeable->m_PlacementStrategy = request.strategy;
        w->placeable->m_Prefab = prefab;
        // The second pass over the settings, now with the package, so that template names and
        // picture files become real objects.
        if (!applyAll(*w->placeable, request, package.get(), error)) return false;
    }
    return true;
}

// The scene setup is kept by address, so it must outlive this watch. A null manager means the
// scene's own one does the placing.
void ARPlacementWatch::begin(const ARSceneSetup& ar, AbstractPlaceablesManager* manager) {
    State& s = *state_;
    AbstractPlaceablesManager* placer = manager ? manager : ar.placeables;
    s.ar = &ar;
    State* self = &s;
    // Registered before the placements, so it sees a tap before the manager answers it.
    ar.gestures->RequestPoseForTap(
        [self](const PoseInfo&) {
            // With a preview on show the tap can confirm it, so there is nothing to explain.
            if (self->ar->placeables->SilhouetteInstance) return;
            for (const auto& w : self->placements) {
                if (w->request.strategy == PlacementStrategy::CenterScreen && !w->placeable->IsPlaced()) {
                    self->tell("place", w->name + " tapped before any preview: waits for the next tap", {}, {});
                }
            }
        },
        SubscriptionType::Persistent);
    auto* host = s.engine->createGameObject("Placements")->addComponent<Host>();
    for (const auto& w : s.placements) {
        State::Watched* watched = w.get();
        // Told before the routine starts, so the waiting message comes first even if the placement
        // is done at once.
        s.tell("place", fmt::format("{} by {}: waiting for its pose", w->name, toString(w->request.strategy)), {}, {});
        // The object may be null, in which case the report goes out with an empty position.
        host->startRoutine(placer->InstantiatePlaceable(w->placeable, [self, watched](engine::GameObject* o) {
            self->poll();  // the placement itself first
            self->tell("place", watched->name + " reported", o ? triple(o->transform().position()) : std::vector<double>{},
                       {});
        }));
    }
    s.poll();  // a placement may be done at once
    s.polled = s.engine->beforeRender.addListener([self] { self->poll(); });
}

// The manager's work shows in the objects it makes; they are read once a frame, after the
// gestures.
void ARPlacementWatch::State::poll() {
    engine::GameObject* silhouette = ar->placeables->SilhouetteInstance.get();
    if (silhouette) {
        const glm::vec3 at = silhouette->transform().position();
        // A different object counts as newly shown; the same one is told again only after moving
        // more than 0.001, a millimetre.
        if (silhouette != preview.get()) {
            tell("preview", silhouette->name() + " shown", triple(at), {});
        } else if (glm::distance(at, previewAt) > 0.001f) {
            tell("preview", silhouette->name() + " moved", triple(at), {});
        }
        // Updated each frame, told or not, so the preview's movement is measured from frame to
        // frame: steps of 0.6 mm stay unreported however many follow.
        previewAt = at;
    }
    // Also stored when null, so a preview that goes away and returns is told as shown again.
    preview = silhouette;

    for (const auto& w : placements) {
        engine::GameObject* placed = w->placeable->IsPlaced() ? w->placeable->GetInstance() : nullptr;
        // An instance not seen before starts a fresh round: the anchor and scale are reset so that
        // both are told for the new object.
        if (placed && placed != w->instance.get()) {
            w->instance = placed;
            w->anchor = nullptr;
            w->scale = -1.0f;
            if (w->request.strategy == PlacementStrategy::CenterScreen) tell("place", w->name + " confirmed", {}, {});
            const glm::vec3 euler = glm::degrees(glm::eulerAngles(placed->transform().rotation()));
            // Stored before the movement check below, which would otherwise report the placing
            // itself as a move.
            w->at = placed->transform().position();
            tell("place", w->name + " placed", triple(w->at), triple(euler));
        }
        engine::GameObject* instance = w->instance.get();
        if (!instance) continue;
        if (glm::distance(instance->transform().position(), w->at) > 0.001f) {
            // Changed only when a move is told, so small steps add up: after two steps of 0.6 mm
            // the same way the distance is 1.2 mm and is reported.
            w->at = instance->transform().position();
            tell("place", w->name + " moved", triple(w->at), {});
        }
        if (auto* listener = instance->getComponent<ARGestureListener>();
            listener && listener->GetAnchor() != w->anchor.get()) {
            // Losing the anchor is remembered without a message, so that a later anchor is seen as
            // a change.
            w->anchor = listener->GetAnchor();
            if (w->anchor) {
                const std::string to = listener->AnchorStrategy == AnchorStrategy::Plane
                                           ? "to plane " + listener->TrackableId.toString()
                                           : std::string("to a free anchor");
                tell("anchor", w->name + " " + to, triple(w->anchor->transform().position()), {});
            }
        }
        if (auto* adjust = instance->getComponent<ScaleAdjust>(); adjust && adjust->m_Variable) {
            // An exact comparison is enough, as the stored number is a copy of the one last told.
            // The text has two decimals, so 1.001 and 1.002 are told separately though both read
            // 1.00.
            if (adjust->m_Variable->Value != w->scale) {
                w->scale = adjust->m_Variable->Value;
                tell("scale", fmt::format("{} {:.2f}", w->name, w->scale), {}, {});
            }
        }
    }
}

// Lists the objects poll has noted, in the order of the requests, leaving out those without an
// instance. Positions are read now, not taken from the last report, and the anchor stays empty
// where the object has none.
std::vector<ARPlacedObject> ARPlacementWatch::placed() const {
    std::vector<ARPlacedObject> out;
    for (const auto& w : state_->placements) {
        engine::GameObject* instance = w->instance.get();
        if (!instance) continue;
        ARPlacedObject object{w->name, instance->transform().position(), std::nullopt};
        if (auto* listener = instance->getComponent<ARGestureListener>(); listener && listener->GetAnchor()) {
            object.anchor = listener->GetAnchor()->transform().position();
        }
        out.push_back(object);
    }
    return out;
}

}  // namespace quoncli
