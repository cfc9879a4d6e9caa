/*
 * Keeps one debug panel for each placeable the followed manager reports and refreshes a status
 * text every frame. The manager's two events drive m_Placeables, which maps a placeable to its
 * panel and also filters out repeated reports. subscribed_ records whose events the two listener
 * ids belong to, so update can tell that m_PlaceablesManager now points elsewhere and move the
 * subscription over.
 */
#include "placeablestoolkit/debugging/PlaceableDebugCanvas.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "placeablestoolkit/debugging/PlaceableDebugPanel.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/utils/MiscExtensions.h"
#include "platform/ar/ARTrackingTypes.h"

namespace RerivavOveda::PlaceablesToolkit {

void PlaceableDebugCanvas::awake() {
    const bool show = (m_EnableInEditor && engine().application().isEditor()) ||
                      engine::Preferences::of(engine()).getInt(std::string(debugTag)) == 1;
    // The child is switched rather than this object, which carries the component that does the
    // bookkeeping.
    if (transform().childCount() > 0) transform().child(0)->gameObject().setActive(show);
    Subscribe();
}

void PlaceableDebugCanvas::onDestroy() { Unsubscribe(); }

void PlaceableDebugCanvas::Subscribe() {
    // Dropping the old subscription first makes this callable again: otherwise a second call would
    // overwrite the ids and leave the earlier listeners registered with no way to remove them.
    Unsubscribe();
    AbstractPlaceablesManager* manager = m_PlaceablesManager.get();
    if (!manager) return;
    engine::Ref<PlaceableDebugCanvas> self(this);
    addedListener_ = manager->OnPlaceableAdded().addListener([self](const std::shared_ptr<Placeable>& p) {
        if (self) self->OnPlaceableAdded(p);
    });
    removedListener_ = manager->OnPlaceableRemoved().addListener([self](const std::shared_ptr<Placeable>& p) {
        if (self) self->OnPlaceableRemoved(p);
    });
    // Stays null when there is no manager, which equals the null m_PlaceablesManager, so update
    // does not subscribe again every frame.
    subscribed_ = manager;
}

void PlaceableDebugCanvas::Unsubscribe() {
    if (AbstractPlaceablesManager* manager = subscribed_.get()) {
        manager->OnPlaceableAdded().removeListener(addedListener_);
        manager->OnPlaceableRemoved().removeListener(removedListener_);
    }
    subscribed_ = nullptr;
}

void PlaceableDebugCanvas::OnPlaceableAdded(const std::shared_ptr<Placeable>& p) {
    if (!p || m_Placeables.count(p)) return;
    // Placeables made at run time have no asset name; their template's tells them apart.
    const std::string name = !p->name().empty() || !p->m_Prefab ? p->name() : p->m_Prefab->name();
    engine::Log::info("Adding placeable " + name, this);
    engine::GameObject* panel = nullptr;
    if (engine::GameObject* prefab = m_PanelPrefab.get()) {
        panel = engine().instantiate(*prefab, m_Transform ? &m_Transform->transform() : nullptr);
        panel->setActive(true);
        if (auto* view = panel->getComponent<PlaceableDebugPanel>()) {
            view->p = p;
            view->m_Manager = m_PlaceablesManager;
            view->m_SessionOrigin = m_SessionOrigin;
        }
    }
    // Stored even when no panel was made, so a repeated report is still ignored and the removal
    // still finds its entry.
    m_Placeables[p] = panel;
}

void PlaceableDebugCanvas::OnPlaceableRemoved(const std::shared_ptr<Placeable>& p) {
    auto it = m_Placeables.find(p);
    if (it == m_Placeables.end()) return;
    if (engine::GameObject* panel = it->second.get()) engine().destroy(panel);
    m_Placeables.erase(it);
}

std::string PlaceableDebugCanvas::StatusText() const {
    // Without a session origin the text shows the zero vector; without a lifecycle manager it
    // shows Scanning and None.
    const glm::vec3 origin = m_SessionOrigin ? m_SessionOrigin->transform().position() : glm::vec3(0.0f);
    const ARLifecycleManager* lifecycle = m_LifecycleManager.get();
    return "Origin pos: " + MiscExtensions::ToString(origin) + "\n" + "Lifecycle state: " +
           std::string(toString(lifecycle ? lifecycle->State() : ARLifecycleState::Scanning)) + "\n" +
           "Not tracking reason: " +
           std::string(platform::toString(lifecycle ? lifecycle->NotTrackingReason() : platform::NotTrackingReason::None)) +
           "\n";
}

void PlaceableDebugCanvas::update() {
    if (m_PlaceablesManager.get() != subscribed_.get()) Subscribe();
    if (engine::TextLabel* text = m_TextView.get()) text->setText(StatusText());
}

}  // namespace RerivavOveda::PlaceablesToolkit
