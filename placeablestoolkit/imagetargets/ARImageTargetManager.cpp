/*
 * Keeps pose requests by image name and answers them from the change events of the image
 * detectors. The built-in detector and the one created at run time are wired through the same
 * handler, so both feed one table of requests. A run-time picture first passes the detector
 * switch, the shared mutable library and an add job; only then does its request enter that table.
 * In the editor a routine answers the requests with a made-up pose instead of waiting for a
 * camera.
 */
#include "placeablestoolkit/imagetargets/ARImageTargetManager.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/media/Texture.h"
#include "placeablestoolkit/logging/SessionLogger.h"

namespace RerivavOveda::PlaceablesToolkit {

void ARImageTargetManager::log(const std::string& message) { SessionLogger::LogInfo(LOGGING_TAG, message); }

void ARImageTargetManager::awake() {
    if (m_ARTrackedImageManager) listenTo(*m_ARTrackedImageManager);
    if (engine().application().isEditor()) startRoutine(simulatedImage());
}

// The handlers hold a bare pointer to this manager, so they must be removed before it goes. A
// detector destroyed earlier, such as the built-in one after the switch, has an empty reference
// and is skipped.
void ARImageTargetManager::onDestroy() {
    for (const Listening& l : listening_) {
        if (l.manager) l.manager->trackedImagesChanged.removeListener(l.id);
    }
    listening_.clear();
}

void ARImageTargetManager::listenTo(platform::ARTrackedImageManager& manager) {
    const engine::ListenerId id = manager.trackedImagesChanged.addListener(
        [this](const platform::ARTrackedImagesChangedEventArgs& changes) { onImagesChanged(changes); });
    listening_.push_back(Listening{&manager, id});
}

// Nothing is answered here, even when the image is in view already: the first pose comes with the
// next change event that reports the image as fully tracked.
void ARImageTargetManager::RequestPoseForReferenceImage(const std::string& name, PoseCallback onPose,
                                                        SubscriptionType type, engine::Object* owner) {
    if (m_ARSession) m_ARSession->setMatchFrameRate(true);
    // After the switch to run-time images the built-in detector is gone: enable only the
    // detectors there are.
    if (m_ARTrackedImageManager) m_ARTrackedImageManager->setEnabled(true);
    if (m_RuntimeImageManager) m_RuntimeImageManager->setEnabled(true);
    log("requesting pose for " + name);
    m_ReferenceImageSubscriptions.add(name, type, std::move(onPose), owner);
}

void ARImageTargetManager::onImagesChanged(const platform::ARTrackedImagesChangedEventArgs& changes) {
    for (platform::ARTrackedImage* image : changes.removed) {
        log("reference image " + image->referenceImage().name + " lost tracking");
    }
    // An added image may not be fully tracked yet. Its requests then stay in the table, one-shots
    // included, and a later update answers them.
    auto answer = [this](platform::ARTrackedImage* image, bool added) {
        const std::string& name = image->referenceImage().name;
        if (added) log("reference image " + name + " found tracking");
        if (image->trackingState() != platform::TrackingState::Tracking) return;
        auto sameName = [&name](const std::string& key) { return key == name; };
        // Without a waiting request for this name the pose is not read at all.
        if (!m_ReferenceImageSubscriptions.any(sameName)) return;
        const platform::Pose pose{image->transform().position(), image->transform().rotation()};
        Subscriptions::call(m_ReferenceImageSubscriptions.take(sameName), pose);
    };
    for (platform::ARTrackedImage* image : changes.added) answer(image, true);
    for (platform::ARTrackedImage* image : changes.updated) answer(image, false);
}

engine::Routine ARImageTargetManager::switchToRuntimeDetector() {
    // The caller tests this flag right after starting the routine, so it has to be set before the
    // first wait. It also keeps a second request from starting another switch.
    switching_ = true;
    // The host object is looked up while the old detector still exists, because the new one is to
    // sit on the same object. The host can itself be destroyed during the one-frame wait, hence
    // the checked reference.
    engine::GameObject* host = m_ARTrackedImageManager ? m_ARTrackedImageManager->gameObject() : gameObject();
    const engine::Ref<engine::GameObject> hostRef(host);
    if (m_ARTrackedImageManager) engine().destroy(m_ARTrackedImageManager.get());
    co_await engine::NextFrame{};
    if (hostRef) {
        auto* detector = hostRef->addComponent<platform::ARTrackedImageManager>();
        detector->setRequestedMaxNumberOfMovingImages(MAX_MOVING_IMAGES);
        listenTo(*detector);
        m_RuntimeImageManager = detector;
    }
    // Cleared even when the host is gone; otherwise the waiting requests would hang. They then
    // find no detector and end with the warning.
    switching_ = false;
}

engine::Routine ARImageTargetManager::RequestPoseForRuntimeReferenceImage(std::shared_ptr<const engine::Texture> tex,
                                                                          std::string name, float width,
                                                                          PoseCallback onPose, SubscriptionType type,
                                                                          engine::Object* owner) {
    // The caller runs this routine, so it can outlive the manager. Members may be touched after a
    // wait only once this reference has been checked again.
    const engine::Ref<ARImageTargetManager> self(this);
    if (!m_RuntimeImageManager) {
        // The switch belongs to this manager, so a caller that goes away cannot leave it
        // half done; every request waits for the one switch.
        if (!switching_) startRoutine(switchToRuntimeDetector());
        // The test for a destroyed manager comes first: it ends the wait and keeps the flag from
        // being read through an empty reference.
        const engine::WaitUntil switched{[&self] { return !self || !self->switching_; }};
        if (switching_) co_await switched;
        if (!self) co_return;
    }
    platform::ARTrackedImageManager* detector = m_RuntimeImageManager.get();
    if (!detector || !detector->hasBackEnd()) {
        engine::Log::warning("Runtime manager has no subsystem. Are you trying to invoke it in the editor?");
        co_return;
    }
    if (!detector->supportsMutableLibrary()) {
        engine::Log::error("Current subsystem doesn't support mutable libraries");
        co_return;
    }
    // The first picture creates the library and hands it to the detector; later pictures find it
    // here and are added to it.
    if (!m_Library) {
        m_Library = detector->createRuntimeLibrary();
        detector->setReferenceLibrary(m_Library);
    }
    const auto library = detector->referenceLibrary();
    if (!library || !library->isMutable() || !m_Library) {
        engine::Log::error("Image target manager isn't of type runtime");
        co_return;
    }
    // The picture is checked before the width, so an empty picture with width -1 reports "no
    // picture". A width of 0, NaN or infinity is refused with the second message.
    const char* refused = !tex || tex->empty()              ? "no picture"
                          : !(std::isfinite(width) && width > 0.0f) ? "its width is not above 0"
                                                                     : nullptr;
    if (refused) {
        engine::Log::error(fmt::format("[{}] Failed to add runtime image {}: {}", LOGGING_TAG, name, refused));
        co_return;
    }
    const auto job = m_Library->scheduleAddImageJob(tex, name, width);
    const engine::WaitUntil added{[&job] { return job->isDone(); }};
    co_await added;
    if (!self) co_return;
    if (!job->succeeded()) {
        engine::Log::error(fmt::format("[{}] Failed to add runtime image {}: the add job ended in {}", LOGGING_TAG,
                                       name, platform::toString(job->status())));
        co_return;
    }
    // From here on the picture is matched by name just like a built-in image, so requests under an
    // equal name are answered together.
    RequestPoseForReferenceImage(name, std::move(onPose), type, owner);
    log("created runtime image manager and added iamage, setting it to enabled");
    if (m_RuntimeImageManager) m_RuntimeImageManager->setEnabled(true);
}

// Once a second every request gets the same pose, whatever its image name: 1.2 below the origin
// and m_DebugDistance along z, which is (0, -1.2, 1) by default. One-shot requests are gone after
// their first answer.
engine::Routine ARImageTargetManager::simulatedImage() {
    for (;;) {
        co_await engine::WaitSeconds{1.0};
        const platform::Pose pose{{0.0f, -1.2f, m_DebugDistance}, {1.0f, 0.0f, 0.0f, 0.0f}};
        Subscriptions::call(m_ReferenceImageSubscriptions.take([](const std::string&) { return true; }), pose);
    }
}

}  // namespace RerivavOveda::PlaceablesToolkit
