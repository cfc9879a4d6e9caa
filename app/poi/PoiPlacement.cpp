/*
 * Puts the selected POI's 3D model or video into the AR scene, leads the visitor to it and leaves
 * the scene once it has been found. awake() resolves the POI and sizes the screen surfaces;
 * InstantiateAR() then runs Initialize(), by which time AREnabler must have set its manager.
 * Loading reports to OnLoadCompleted(), and placed objects come back through
 * OnObjectInstantiated() or OnVideoInstantiated(). Taps and the end of the placed video meet in
 * PoiFound(), which goes on to the final video or to ExitScene().
 */
#include "app/poi/PoiPlacement.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <cmath>
#include <filesystem>
#include <utility>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "app/map/CompassArrow.h"
#include "app/poi/AREnabler.h"
#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/Routepoi.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GeoUtils.h"
#include "app/shared/RawImageExtensions.h"
#include "app/state/AnalyticsManager.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/culture/DateTimeText.h"
#include "engine/input/Input.h"
#include "engine/json/JsonUtility.h"
#include "engine/media/AudioSource.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/VideoPlayer.h"
#include "engine/packages/ContentPackage.h"
#include "engine/packages/Hash128.h"
#include "engine/packages/PackageCache.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/GeometryUtility.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenCapture.h"
#include "engine/web/AudioClipDownloadHandler.h"
#include "engine/web/PackageDownloadHandler.h"
#include "engine/web/WebRequest.h"
#include "placeablestoolkit/listeners/ARGestureListener.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "placeablestoolkit/managers/AbstractPlaceablesManager.h"
#include "placeablestoolkit/placeables/Placeable.h"
#include "platform/share/ShareDialog.h"
#include "utilities/GameEvent.h"

namespace {

using RerivavOveda::PlaceablesToolkit::AbstractGestureListener;
using RerivavOveda::PlaceablesToolkit::ARGestureListener;
using RerivavOveda::PlaceablesToolkit::Placeable;
using RerivavOveda::PlaceablesToolkit::SessionLogger;

void info(const std::string& message) { SessionLogger::LogInfo(PoiPlacement::LOGGING_TAG, message); }
void warning(const std::string& message) { SessionLogger::LogWarning(PoiPlacement::LOGGING_TAG, message); }

std::filesystem::path localFile(const std::string& url) { return url.empty() ? std::filesystem::path() : RecordFiles::localFile(url); }

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

void setSize(engine::GameObject* object, float width, float height) {
    if (!object) return;
    if (auto* rect = object->getComponent<engine::RectTransform>()) rect->setSizeDelta({width, height});
}

// The keys of a video player in a template, so pointing the template's player at a file
// keeps what the template says otherwise.
struct VideoPlayerFields {
    std::string url;
    bool isLooping = false;
    bool playOnAwake = true;

    // This list is both what is read from the template and what is written back, so a key that has
    // to survive the rewrite in InitializeVideo() must be named here. The initial values above
    // stand for keys the template leaves out.
    template <class V>
    void Fields(V& v) {
        v("url", url);
        v("isLooping", isLooping);
        v("playOnAwake", playOnAwake);
    }
};

// Searches depth first, a node's own components before its children, and returns the first match
// or null. The pointer leads into the template itself, so writing through it changes what later
// instances are made from.
engine::ComponentTemplate* findComponent(engine::NodeTemplate& node, std::string_view type) {
    for (engine::ComponentTemplate& c : node.components) {
        if (c.type == type) return &c;
    }
    for (engine::NodeTemplate& child : node.children) {
        if (engine::ComponentTemplate* found = findComponent(child, type)) return found;
    }
    return nullptr;
}

}  // namespace

std::string PoiPlacement::managerName(const RerivavOveda::PlaceablesToolkit::IPlaceablesManager* manager) {
    if (!manager) return "none";
    int status = 0;
    // __cxa_demangle returns memory from malloc, which is why the deleter is free; when it fails
    // the mangled name is used instead. The namespaces are then cut off, so A::B::Manager becomes
    // Manager.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(typeid(*manager).name(), nullptr, nullptr, &status),
                                                    std::free);
    std::string name = status == 0 && readable ? readable.get() : typeid(*manager).name();
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
    return name;
}

namespace {

bool qualifies(const engine::ObjectTemplate& prefab) {
    return prefab.name() == PoiPlacement::PREFAB_PARENT || prefab.root.tag == PoiPlacement::INSTANTIATE_TAG;
}

// The counterpart of qualifies() for objects in the scene. The name is searched for as a part
// here, so an instance that carries something before or after the template's name still counts as
// content.
bool isContentObject(const engine::GameObject& object) {
    return object.compareTag(std::string(PoiPlacement::INSTANTIATE_TAG)) ||
           object.name().find(PoiPlacement::PREFAB_PARENT) != std::string::npos;
}

}  // namespace


void PoiPlacement::awake() {
    if (m_QuonContainer && m_QuonContainer->selectedRoute) {
        route_ = m_QuonContainer->selectedRoute;
        m_SelectedPOI = route_->getSelectedPoi();
    }
    if (!m_SelectedPOI) warning("No route or POI selected; nothing will be placed");
    // False without a POI, so SelfiePreparation(), started below under this flag, can use
    // m_SelectedPOI unchecked.
    isSelfie_ = m_SelectedPOI && m_SelectedPOI->is_treasure_final;

    // The final video is drawn full screen in portrait, so its target is turned on its side.
    engine::Screen& screen = engine::Screen::of(engine());
    const auto width = static_cast<float>(screen.width());
    const auto height = static_cast<float>(screen.height());
    // For a 1080 by 2400 screen the target is 2400 wide and 1080 high, while the canvas that shows
    // it is sized 1080 by 2400 below.
    m_CameraRenderTexture = std::make_shared<engine::RenderTexture>(screen.height(), screen.width(), 24);
    if (m_CameraPlaneVideoPlayer) m_CameraPlaneVideoPlayer->setTargetTexture(m_CameraRenderTexture);
    if (m_CameraPlaneVideoCanvas) {
        if (auto* picture = m_CameraPlaneVideoCanvas->getComponent<engine::RawImage>()) picture->setTexture(m_CameraRenderTexture);
    }
    setSize(m_CameraPlaneVideoCanvas.get(), width, height);
    if (m_SelfieRawImage) setSize(m_SelfieRawImage->gameObject(), height, width);
    if (m_PhotoRawImage) setSize(m_PhotoRawImage->gameObject(), width, height);

    if (isSelfie_) startRoutine(SelfiePreparation());
}

void PoiPlacement::InstantiateAR() {
    // The flag is set before the routine starts and is not cleared here when nothing gets placed,
    // so further calls do nothing.
    if (initialized) return;
    info("Instantiating AR at " + engine::DateTimeText::localNowText());
    initialized = true;
    startRoutine(Initialize());
}

RerivavOveda::PlaceablesToolkit::IPlaceablesManager* PoiPlacement::manager() const { return AREnabler::instance.get(); }

bool PoiPlacement::isTreasureHunt() const { return route_ && route_->route.is_treasure_hunt; }

engine::Routine PoiPlacement::Initialize() {
    auto* placeables = manager();
    info("Initializing POI Placement with manager of type " + managerName(placeables));
    // Shown before the checks, so the visitor can close the scene even when nothing is placed.
    setActive(m_CloseButton, true);
    if (!m_SelectedPOI) co_return;
    if (!placeables) {
        warning("There is no placeables manager; nothing will be placed");
        co_return;
    }
    Routepoi* poi = m_SelectedPOI;
    // The two flags settle at different times: final_video_present is known at once,
    // final_video_loaded turns true when the player has prepared the file. PoiFound() needs both.
    final_video_present = PrepareFinalVideo(poi, [this](bool loaded) { final_video_loaded = loaded; });

    const engine::Ref<PoiPlacement> self(this);
    // The callback can outlive this component, so it goes through a Ref and drops the result when
    // the component is gone.
    const ResultCallback onResult = [self](bool status) {
        if (self) self->OnLoadCompleted(status);
    };
    const std::string& type = poi->visualAsset.visual_asset_type;
    if (type == TYPE_3D) {
        engine::Routine load = Initialize3D(poi, onResult);
        co_await load;
    } else if (type == TYPE_VIDEO) {
        engine::Routine load = InitializeVideo(poi, onResult);
        co_await load;
    }
}

// Puts the content at the camera's position plus a distance along the heading. The distance is
// that between the POI and its trackable, held between the limits: with limits of 2 and 10, 35
// metres become 10. Heading 0 points along +z and 90 along +x, so a camera at (1, 1.5, 0), a
// heading of 90 and a distance of 4 give (5, 1.5, 0).
glm::vec3 PoiPlacement::placementPosition(const Routepoi& poi) const {
    // std::clamp needs an upper bound that is not below the lower one, so a maximum set smaller
    // than the minimum is raised to it.
    const float distance = std::clamp(
        GeoUtils::distanceInMeters(poi.latitude, poi.longitude, poi.trackable.latitude, poi.trackable.longitude),
        m_MinDistance, std::max(m_MinDistance, m_MaxDistance));
    const glm::quat turn = glm::angleAxis(glm::radians(CompassArrow::trackableAngleToHeading), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 forward = turn * glm::vec3(0.0f, 0.0f, 1.0f);
    engine::Camera* camera = engine::Camera::main(engine());
    const glm::vec3 origin = camera ? camera->transform().position() : glm::vec3(0.0f);
    return origin + forward * distance;
}

// Checks address and hash, downloads the package into the cache, loads it from there and places
// what qualifies. Each way out calls onResult once, which is what lets OnLoadCompleted() decide
// between staying and leaving; a new early exit has to do the same.
engine::Routine PoiPlacement::Initialize3D(Routepoi* poi, ResultCallback onResult) {
    const VisualAsset& asset = poi->visualAsset;
    const std::string url = asset.packageUrl();
    const std::string version = asset.packageHash();
    if (url.empty()) {
        warning(fmt::format("VisualAsset {} is of type 3D but has no associated url", asset.id));
        onResult(false);
        co_return;
    }
    if (version.empty()) {
        warning(fmt::format("VisualAsset {} is of type 3D but has no associated hash", asset.id));
        onResult(false);
        co_return;
    }
    const auto hash = engine::Hash128::parse(version);
    if (!hash) {
        warning(fmt::format("VisualAsset {} is of type 3D but its hash {} is no content hash", asset.id, version));
        onResult(false);
        co_return;
    }
    info("Loading bundle from " + url);
    auto request = engine::WebRequest::get(url);
    auto handler = std::make_unique<engine::PackageDownloadHandler>(engine::PackageCache::of(engine()), *hash);
    // Kept because the request takes over the handler on the next line. The pointer is good as
    // long as the request keeps the handler, and the routine holds the request to its end.
    engine::PackageDownloadHandler* target = handler.get();
    request->setDownloadHandler(std::move(handler));
    co_await request->send();
    if (request->result() != engine::WebRequestResult::Success) {
        warning(fmt::format("Loading the content package of visual asset {} failed: {}", asset.id, request->error()));
        onResult(false);
        co_return;
    }
    auto load = engine::ContentPackage::loadFromCacheAsync(engine(), target->packageName(), *hash);
    co_await load;
    if (!load->package()) {
        warning(fmt::format("Loading the content package of visual asset {} failed: {}", asset.id, load->error()));
        onResult(false);
        co_return;
    }
    // Held as a member so the package stays loaded while its content is in the scene; onDestroy()
    // unloads it.
    ab = load->package();
    auto assets = ab->loadAllAssetsAsync();
    co_await assets;
    bool any = false;
    for (const auto& loaded : assets->allAssets()) {
        auto prefab = std::dynamic_pointer_cast<engine::ObjectTemplate>(loaded);
        if (!prefab || !qualifies(*prefab)) continue;
        // Says that a template qualified, not that it stands in the scene: placement finishes
        // later, in OnObjectInstantiated().
        any = true;
        glm::vec3 position = placementPosition(*poi);
        // The asset's height is added to the camera's: 1.5 and 0.2 give 1.7. Its scale is
        // multiplied into the template's root, so a root of 2 with a scale of 0.5 becomes 1.
        position.y += static_cast<float>(asset.position_y);
        prefab->root.scale *= static_cast<float>(asset.scale);
        InstantiatePrefab(prefab, position);
    }
    if (!any) warning(fmt::format("The content package of visual asset {} contained no spawnable assets", asset.id));
    onResult(any);
}

// Hands the template to the manager as a Placeable and returns without waiting for the object. It
// does nothing once an instance is stored, or without a manager or POI. The trigger is PlanesFound
// with ground orientation, whereas the video in InitializeVideo() uses Tracking and the device's
// orientation.
void PoiPlacement::InstantiatePrefab(const std::shared_ptr<engine::ObjectTemplate>& prefab, glm::vec3 position) {
    if (m_Instance) return;
    auto* placeables = manager();
    if (!placeables || !m_SelectedPOI) return;
    const VisualAsset& asset = m_SelectedPOI->visualAsset;
    auto p = std::make_shared<Placeable>();
    p->m_PlacementStrategy = RerivavOveda::PlaceablesToolkit::PlacementStrategy::RelativeTransform;
    p->m_Anchor = true;
    p->m_Prefab = prefab;
    p->m_LifecycleTrigger = RerivavOveda::PlaceablesToolkit::ARLifecycleState::PlanesFound;
    p->m_OrientationType = RerivavOveda::PlaceablesToolkit::OrientationType::Ground;
    p->m_PositionX = position.x;
    p->m_PositionY = position.y;
    p->m_PositionZ = position.z;
    p->m_RotationX = static_cast<float>(asset.rotation_x);
    p->m_RotationY = static_cast<float>(asset.rotation_y);
    p->m_RotationZ = static_cast<float>(asset.rotation_z);
    placeables_.push_back(p);
    placeable_ = p;
    const engine::Ref<PoiPlacement> self(this);
    startRoutine(placeables->InstantiatePlaceable(p, [self](engine::GameObject* instance) {
        if (self) self->OnObjectInstantiated(instance);
    }));
}

// Ends the loading in one of three ways. On success the visitor stays; a selfie POI that failed
// raises m_OnStateFound as if its content were tracked, and the scene stays open; another failure
// pops the scene.
void PoiPlacement::OnLoadCompleted(bool status) {
    contentResult_ = status;
    const int id = m_SelectedPOI ? m_SelectedPOI->id : 0;
    if (status) {
        AnalyticsManager::LogAppEvent(POI_LOADED_EVENT);
        info(fmt::format("{} loaded succesfully", id));
        return;
    }
    if (isSelfiePoi()) {
        if (m_OnStateFound) m_OnStateFound->Raise();
        warning(fmt::format("{} failed to load but is selfie poi", id));
        return;
    }
    warning(fmt::format("{} failed to load", id));
    if (m_OnPopEvent) m_OnPopEvent->RaiseWithBoolean(true);
}

// Takes over placed 3D content. The event and the audio come before the null check, so they happen
// even when the manager hands back no object; the gestures, the arrows and the plane's video need
// one.
void PoiPlacement::OnObjectInstantiated(engine::GameObject* instance) {
    m_OnInstantiated.invoke();
    if (m_SelectedPOI) {
        const VisualAsset& asset = m_SelectedPOI->visualAsset;
        startRoutine(PoiAudio(asset.audio_url, asset.loop_audio));
    }
    m_Instance = instance;
    if (!instance) return;
    AttachEvents(instance->getComponentInChildren<AbstractGestureListener>(true));
    if (!isTreasureHunt()) StartArrows();

    engine::GameObject* plane = instance->findDescendant(std::string(VIDEO_PLANE));
    if (!plane || !m_SelectedPOI) return;
    auto* player = plane->addComponent<engine::VideoPlayer>();
    player->setUrl(localFile(m_SelectedPOI->visualAsset.content_url).string());
    if (!player->isPlaying()) player->play();
    const engine::Ref<engine::GameObject> planeRef(plane);
    player->loopPointReached.addListener([planeRef](engine::VideoPlayer* finished) {
        info("Video finished playing");
        if (planeRef) planeRef->setActive(false);
        finished->stop();
    });
}

// Adjusts the video template and then has it placed. A result of true comes later, from
// OnWorldVideoPrepared(), once the player is ready; a missing template, manager, instance or
// player reports false on the way.
engine::Routine PoiPlacement::InitializeVideo(Routepoi* poi, ResultCallback onResult) {
    const VisualAsset& asset = poi->visualAsset;
    auto* placeables = manager();
    if (!m_WorldSpaceVideoPrefab || !placeables) {
        warning(fmt::format("VisualAsset {} is a video but the scene has no video template", asset.id));
        onResult(false);
        co_return;
    }
    const glm::vec3 position = placementPosition(*poi);
    const float height = std::clamp(static_cast<float>(asset.position_y), m_MinVidHeight, std::max(m_MinVidHeight, m_MaxVidHeight));
    const float scale = std::clamp(static_cast<float>(asset.scale), m_MinVidScale, std::max(m_MinVidScale, m_MaxVidScale));
    // Assigned and not multiplied, so placing the same template again does not add up the scale.
    m_WorldSpaceVideoPrefab->root.scale = glm::vec3(scale);
    if (engine::ComponentTemplate* player = findComponent(m_WorldSpaceVideoPrefab->root, "VideoPlayer")) {
        VideoPlayerFields fields;
        engine::JsonUtility::FromJsonOverwrite(player->fields, fields);
        fields.url = localFile(asset.content_url).string();
        player->fields = engine::JsonUtility::ToJson(fields);
    }
    auto p = std::make_shared<Placeable>();
    p->m_PlacementStrategy = RerivavOveda::PlaceablesToolkit::PlacementStrategy::RelativeTransform;
    p->m_Anchor = true;
    p->m_LifecycleTrigger = RerivavOveda::PlaceablesToolkit::ARLifecycleState::Tracking;
    p->m_OrientationType = RerivavOveda::PlaceablesToolkit::OrientationType::Device;
    p->m_Prefab = m_WorldSpaceVideoPrefab;
    p->m_PositionX = position.x;
    p->m_PositionY = position.y + height;
    p->m_PositionZ = position.z;
    placeables_.push_back(p);
    placeable_ = p;
    const engine::Ref<PoiPlacement> self(this);
    engine::Routine place = placeables->InstantiatePlaceable(p, [self, onResult](engine::GameObject* instance) {
        if (self) self->OnVideoInstantiated(instance, onResult);
    });
    co_await place;
}

void PoiPlacement::OnVideoInstantiated(engine::GameObject* instance, const ResultCallback& onResult) {
    m_OnInstantiated.invoke();
    if (!instance) {
        onResult(false);
        return;
    }
    AttachEvents(instance->getComponentInChildren<AbstractGestureListener>(true));
    m_Instance = instance;

    if (engine::Camera* camera = engine::Camera::main(engine())) {
        const glm::vec3 from = instance->transform().position();
        // The target keeps the video's own height, so the video turns about the vertical and does
        // not tilt. With the video at (0, 2, 4) and the camera at (3, 1.5, 0) the direction is (3,
        // 0, -4), normalised (0.6, 0, -0.8).
        const glm::vec3 towards{camera->transform().position().x, from.y, camera->transform().position().z};
        const glm::vec3 direction = towards - from;
        // A camera straight above gives no direction to face.
        if (glm::length(direction) > 1e-6f) {
            instance->transform().setRotation(glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0.0f, 1.0f, 0.0f)));
        }
    }

    engine::VideoPlayer* player = instance->getComponentInChildren<engine::VideoPlayer>(true);
    m_WorldSpaceVideoPlayer = player;
    if (!player) {
        warning("The video template has no video player");
        onResult(false);
        return;
    }
    const engine::Ref<PoiPlacement> self(this);
    const engine::Ref<engine::GameObject> placed(instance);
    // Added before prepare() is called, so a quick failure is not missed.
    player->errorReceived.addListener([self, onResult](engine::VideoPlayer*, const std::string& error) {
        if (!self) return;
        warning("The video could not be prepared: " + error);
        onResult(false);
    });
    if (player->isPrepared()) {
        OnWorldVideoPrepared(instance, onResult);
        return;
    }
    player->prepareCompleted.addListener([self, placed, onResult](engine::VideoPlayer*) {
        if (self && placed) self->OnWorldVideoPrepared(placed.get(), onResult);
    });
    player->prepare();
}

void PoiPlacement::OnWorldVideoPrepared(engine::GameObject* instance, const ResultCallback& onResult) {
    engine::VideoPlayer* player = m_WorldSpaceVideoPlayer.get();
    if (!player) return;
    // A video that states no picture size, or a template without a screen child, keeps its scale.
    if (player->width() > 0 && player->height() > 0 && instance->transform().childCount() > 0) {
        engine::Transform* screen = instance->transform().child(0);
        // A 1920 by 1080 video has an aspect of about 1.78, so a z scale of 1 becomes 0.5625 while
        // x stays. A screen child with equal x and z thus takes on the picture's proportions.
        const float aspect = static_cast<float>(player->width()) / static_cast<float>(player->height());
        glm::vec3 scale = screen->localScale();
        scale.z /= aspect;
        screen->setLocalScale(scale);
    }
    const engine::Ref<PoiPlacement> self(this);
    player->loopPointReached.addListener([self](engine::VideoPlayer*) {
        if (self && !self->isSelfiePoi()) self->PoiFound();
    });
    onResult(true);
    // In a treasure hunt the video starts at once and the quad is hidden; otherwise the arrows
    // guide the visitor to it.
    if (isTreasureHunt()) {
        player->gameObject()->setActive(true);
        player->play();
        if (engine::GameObject* quad = instance->findDescendant(std::string(QUAD))) quad->setActive(false);
    } else {
        StartArrows();
    }
}

// Passes the tracking state on as found and lost events. A state reached before the listener is
// added would bring no change event, so the present state is looked at first, and the editor
// counts as tracking. A null listener or one of another type ends at the cast.
void PoiPlacement::AttachEvents(AbstractGestureListener* listener) {
    auto* ar = dynamic_cast<ARGestureListener*>(listener);
    if (!ar) return;
    if (ar->LastKnownTrackingState() == platform::TrackingState::Tracking || engine().application().isEditor()) {
        if (m_OnStateFound) m_OnStateFound->Raise();
    }
    const engine::Ref<PoiPlacement> self(this);
    ar->OnTrackingStateChanged.addListener([self](platform::TrackingState state) {
        if (!self) return;
        const auto& event = state == platform::TrackingState::Tracking ? self->m_OnStateFound : self->m_OnStateLost;
        if (event) event->Raise();
    });
}

// The address is taken by value, because the routine goes on after the caller has returned. An
// empty address or a missing source leaves audioResult_ as it is.
engine::Routine PoiPlacement::PoiAudio(std::string url, bool loop) {
    if (url.empty() || !m_AudioSource) co_return;
    m_AudioSource->loop = loop;
    // By the absolute path of the local file: the web layer escapes it into a file URL, so
    // the escapes a local name keeps from its URL are read as they are.
    auto request = engine::WebRequest::get(localFile(url).string());
    auto handler = std::make_unique<engine::AudioClipDownloadHandler>();
    engine::AudioClipDownloadHandler* clip = handler.get();
    request->setDownloadHandler(std::move(handler));
    co_await request->send();
    if (request->result() != engine::WebRequestResult::Success || !clip->audioClip()) {
        warning(url + " failed to load due to: " + request->error());
        audioResult_ = false;
        co_return;
    }
    if (!m_AudioSource) co_return;
    m_AudioSource->clip = clip->audioClip();
    m_AudioSource->play();
    info(url + " loaded");
    audioResult_ = true;
}

// Returns whether there is a file and a player for it, not whether it can be played. That comes
// through onPrepareResult(true); after an error just a log line follows, so final_video_loaded
// stays as it was and PoiFound() leaves without the video.
bool PoiPlacement::PrepareFinalVideo(Routepoi* poi, ResultCallback onPrepareResult) {
    const std::filesystem::path file = poi->getVideoLocation();
    if (file.empty()) {
        info("Poi has no final video associated to it.");
        return false;
    }
    engine::VideoPlayer* player = m_CameraPlaneVideoPlayer.get();
    if (!player) {
        warning("The scene has no player for the final video");
        return false;
    }
    player->setEnabled(true);
    player->setUrl(file.string());
    const std::string name = file.filename().string();
    player->prepareCompleted.addListener([name, onPrepareResult](engine::VideoPlayer* prepared) {
        if (!prepared->isPrepared()) {
            info(name + " failed to load");
            return;
        }
        info(name + " finished loading");
        onPrepareResult(true);
    });
    player->errorReceived.addListener([name](engine::VideoPlayer*, const std::string&) { info(name + " failed to load"); });
    const engine::Ref<PoiPlacement> self(this);
    // The scene is left from here when the final video ends, which is why PlayFinalVideo() does
    // not call ExitScene() itself.
    player->loopPointReached.addListener([self](engine::VideoPlayer*) {
        if (self) self->ExitScene();
    });
    player->prepare();
    return true;
}

void PoiPlacement::StartArrows() {
    setActive(m_ArrowGuidanceContainer, true);
    setActive(m_CloseButton, true);
    arrowsRunning_ = true;
    UpdateArrows();
}

void PoiPlacement::update() {
    if (arrowsRunning_) UpdateArrows();
    // Taps find a POI in a treasure hunt, except the selfie one, which is completed through
    // shareScreenshot().
    if (isTreasureHunt() && m_SelectedPOI && !isSelfie_) HandleTaps();
}

// Hides both arrows while the content's bounds are in the camera's view, and otherwise shows the
// one for the shorter turn. Without content or a camera the arrows keep their present state.
void PoiPlacement::UpdateArrows() {
    engine::GameObject* content = m_Instance.get();
    engine::Camera* camera = engine::Camera::main(engine());
    if (!content || !camera) return;
    auto* collider = content->getComponentInChildren<engine::Collider>();
    // Content without a collider gives nothing to guide towards.
    if (!collider) {
        setActive(m_LeftArrow, false);
        setActive(m_RightArrow, false);
        return;
    }
    const auto frustum = engine::GeometryUtility::CalculateFrustumPlanes(*camera);
    if (engine::GeometryUtility::TestPlanesAABB(frustum, collider->bounds())) {
        setActive(m_LeftArrow, false);
        setActive(m_RightArrow, false);
        return;
    }
    // Signed angle about world up from (camera -> content) to the camera's forward.
    const glm::vec3 toContent = content->transform().position() - camera->transform().position();
    const glm::vec3 forward = camera->transform().forward();
    const glm::vec2 a{toContent.x, toContent.z};
    const glm::vec2 b{forward.x, forward.z};
    // Left-handed, y up: a positive turn about y goes from +z towards +x; straight behind
    // (no turn direction) counts as positive, as the usual signed angle has it.
    const float cross = a.y * b.x - a.x * b.y;
    const float angle = glm::degrees(std::atan2(std::fabs(cross), a.x * b.x + a.y * b.y)) * (cross < 0.0f ? -1.0f : 1.0f);
    const bool left = angle >= 0.0f && angle <= 180.0f;
    setActive(m_LeftArrow, left);
    setActive(m_RightArrow, !left);
}

// Takes one tap per frame, on a device the first touch that began, and sends a ray through it. A
// video screen counts while it is playing, content counts at once, and a hit on something else is
// just logged.
void PoiPlacement::HandleTaps() {
    engine::Input& input = engine::Input::of(engine());
    std::optional<glm::vec2> point;
    if (engine().application().isEditor()) {
        if (input.getMouseButtonDown(0)) point = input.mousePosition();
    } else {
        for (const engine::Touch& touch : input.touches()) {
            if (touch.phase == engine::TouchPhase::Began) {
                point = touch.position;
                break;
            }
        }
    }
    engine::Camera* camera = engine::Camera::main(engine());
    if (!point || !camera) return;
    const auto hit = engine::PhysicsWorld::of(engine()).raycast(camera->screenPointToRay(*point));
    if (!hit || !hit->collider) return;
    engine::GameObject* object = hit->collider->gameObject();
    if (object->compareTag(std::string(WORLD_SPACE_VIDEO_TAG))) {
        // A screen without a player counts as one that is not playing.
        auto* player = object->getComponentInChildren<engine::VideoPlayer>(true);
        if (player && player->isPlaying()) {
            // Stopped first, so it does not run on beneath the final video or reach its own end,
            // which would report the POI a second time.
            player->stop();
            PoiFound();
        }
        return;
    }
    engine::Transform* parent = object->transform().parent();
    // Looks at the hit object and its direct parent, so a collider has to sit on the content
    // object or one level below it.
    if (isContentObject(*object) || (parent && isContentObject(parent->gameObject()))) {
        PoiFound();
        return;
    }
    engine::Log::info(object->transform().root().gameObject().name(), this);
}

// Marks the POI, unless it was found before, and chooses the way out. A final video that is still
// being prepared is not waited for, unlike in PanoramicSphereController: the scene closes instead.
void PoiPlacement::PoiFound() {
    if (m_SelectedPOI && !m_SelectedPOI->wasFound) m_SelectedPOI->SetFound(true);
    if (final_video_present && final_video_loaded) {
        PlayFinalVideo();
    } else {
        ExitScene();
    }
}

void PoiPlacement::PlayFinalVideo() {
    if (m_AudioSource && m_AudioSource->isPlaying()) m_AudioSource->stop();
    if (m_CameraPlaneVideoPlayer) m_CameraPlaneVideoPlayer->play();
    if (m_CameraPlaneVideoCanvas) {
        if (engine::Transform* parent = m_CameraPlaneVideoCanvas->transform().parent()) parent->gameObject().setActive(true);
    }
}

void PoiPlacement::ExitScene() {
    if (m_CameraRenderTexture) m_CameraRenderTexture->release();
    if (m_OnPopEvent) m_OnPopEvent->RaiseWithBoolean(true);
}

engine::Routine PoiPlacement::SelfiePreparation() {
    const auto& textures = m_SelectedPOI->visualAsset.textures;
    if (!textures.empty() && m_SelfieRawImage) {
        const QuonTexture* chosen = &textures.front();
        // The first texture with selfie somewhere in its name, in upper or lower case, wins;
        // without one the first of the list is used. Of Frame and My_Selfie the second is chosen.
        for (const QuonTexture& t : textures) {
            std::string lower = t.name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (lower.find("selfie") != std::string::npos) {
                chosen = &t;
                break;
            }
        }
        engine::Routine load = RawImageExtensions::LoadImageAsync(m_SelfieRawImage.get(), localFile(chosen->url).string(), false, this);
        co_await load;
        if (m_SelfieRawImage) m_SelfieRawImage->gameObject()->setActive(true);
    }
    // Shown last, after the picture has loaded, and also when there is no picture to load.
    setActive(m_SelfieButton, true);
}

void PoiPlacement::takeScreenshot() { startRoutine(Screenshot()); }

engine::Routine PoiPlacement::Screenshot() {
    // Hidden before the frame ends, so the button is not in the picture, which is taken once the
    // frame has been drawn.
    setActive(m_SelfieButton, false);
    co_await engine::EndOfFrame{};
    auto picture = engine::ScreenCapture::CaptureScreenshotAsTexture(engine());
    co_await engine::NextFrame{};
    if (m_PhotoRawImage) m_PhotoRawImage->setTexture(picture);
    // Written aside and renamed, so a failed write never leaves half a photo to share.
    const std::filesystem::path folder = engine().application().persistentDataPath();
    const std::filesystem::path temporary = folder / SCREENSHOT_TEMPORARY;
    const std::filesystem::path file = folder / SCREENSHOT_FILE;
    // The null test comes first, as encodeToPNG() needs a picture. When storing fails, the photo's
    // parent and the overlay buttons are shown all the same.
    if (!picture || !engine::FileSystem::writeText(temporary, picture->encodeToPNG())) {
        warning("The photo could not be written to " + temporary.string());
    } else if (!engine::FileSystem::rename(temporary, file)) {
        engine::FileSystem::removeFile(temporary);
        warning("The photo could not be stored as " + file.string());
    }
    if (m_PhotoRawImage) {
        if (engine::Transform* parent = m_PhotoRawImage->transform().parent()) parent->gameObject().setActive(true);
    }
    setActive(m_SelfieOverlayButtons, true);
}

void PoiPlacement::shareScreenshot() {
    if (!engine().application().isEditor()) {
        platform::ShareRequest request;
        request.file = (engine().application().persistentDataPath() / SCREENSHOT_FILE).string();
        request.mimeType = SHARE_MIME_TYPE;
        request.chooser = false;
        request.chooserTitle = SHARE_CHOOSER_TITLE;
        platform::ShareDialog::share(engine(), request);
    }
    // Sharing completes the POI; in the editor the dialog is left out but this step still runs.
    PoiFound();
}

void PoiPlacement::onDestroy() {
    arrowsRunning_ = false;
    if (ab) {
        ab->unload(true);
        ab.reset();
    }
}
