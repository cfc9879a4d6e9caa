/*
 * Shows one placeable as text and lets a tester destroy or duplicate it. The canvas sets p, the
 * manager and the session origin on the new panel, and PanelText reads the placeable afresh every
 * frame, so nothing shown is cached. start fills the drop-down from m_IndexedPlacementStrategies
 * and OnDuplicatePlaceable turns the chosen index back through the same list, so the list must
 * keep its order in between.
 */
#include "placeablestoolkit/debugging/PlaceableDebugPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/culture/Culture.h"
#include "placeablestoolkit/listeners/ARGestureListener.h"
#include "placeablestoolkit/utils/MiscExtensions.h"
#include "platform/ar/ARAnchor.h"

namespace RerivavOveda::PlaceablesToolkit {

namespace {
std::string yesNo(bool value) { return value ? "true" : "false"; }
}  // namespace

void PlaceableDebugPanel::awake() {
    // A reference that is empty or points outside this panel's tree, as at the template's own
    // part, is replaced by what was found below this panel, which may be null.
    auto own = [this](auto& part, auto* found) {
        if (!part || !part->transform().isChildOf(transform())) part = found;
    };
    own(m_TextView, getComponentInChildren<engine::TextLabel>(true));
    own(m_DropDown, getComponentInChildren<engine::Dropdown>(true));
}

void PlaceableDebugPanel::start() {
    engine::Dropdown* dropDown = m_DropDown.get();
    if (!dropDown) return;
    std::vector<std::string> names;
    for (PlacementStrategy strategy : m_IndexedPlacementStrategies) names.emplace_back(toString(strategy));
    dropDown->clearOptions();
    dropDown->addOptions(names);
    if (!p) return;
    // Preselects the placeable's own strategy; one that is not in the list leaves the drop-down's
    // selection as it is.
    const auto own = std::find(m_IndexedPlacementStrategies.begin(), m_IndexedPlacementStrategies.end(),
                               p->m_PlacementStrategy);
    if (own != m_IndexedPlacementStrategies.end()) {
        dropDown->setValue(static_cast<int>(own - m_IndexedPlacementStrategies.begin()));
    }
}

std::string PlaceableDebugPanel::PanelText() const {
    if (!p) return {};
    std::string text = "<b>" + (p->m_Prefab ? p->m_Prefab->name() : std::string()) + "</b>\n";
    text += "Placed: " + yesNo(p->IsPlaced()) + "\n";
    engine::GameObject* instance = p->IsPlaced() ? p->GetInstance() : nullptr;
    auto* listener = instance ? instance->getComponentInChildren<AbstractGestureListener>(true) : nullptr;
    if (!listener) return text;
    engine::GameObject* moved = listener->positionTransform.get();
    if (moved) text += "Pos: " + MiscExtensions::ToString(moved->transform().position()) + "\n";
    if (engine::GameObject* turned = listener->rotationTransform.get()) {
        text += "Rot: " + MiscExtensions::ToString(turned->transform().rotation()) + "\n";
    }
    // Needs both objects. For example, content at (3, 0, 4) with the origin at (0, 0, 0) gives a
    // distance of 5.
    if (engine::GameObject* origin = m_SessionOrigin.get(); moved && origin) {
        const float distance = glm::distance(moved->transform().position(), origin->transform().position());
        text += "Dist: " + engine::Culture::current().formatNumber(distance) + "\n";
    }
    if (auto* ar = dynamic_cast<ARGestureListener*>(listener)) {
        text += "Anchored: " + yesNo(ar->IsAnchored()) + "\n";
        text += "State: " + std::string(platform::toString(ar->LastKnownTrackingState())) + "\n";
        // The first state is the one the listener last knew; this second one comes from the anchor
        // itself and appears only while there is an anchor.
        if (platform::ARAnchor* anchor = ar->GetAnchor()) {
            text += "Strategy: " + std::string(toString(ar->AnchorStrategy)) + "\n";
            text += "State: " + std::string(platform::toString(anchor->trackingState())) + "\n";
        }
    }
    return text;
}

void PlaceableDebugPanel::update() {
    if (engine::TextLabel* view = m_TextView.get()) view->setText(PanelText());
}

void PlaceableDebugPanel::OnDestroyPlaceable() {
    AbstractPlaceablesManager* manager = m_Manager.get();
    if (!manager || !p || !p->IsPlaced() || !p->GetInstance()) return;
    manager->DestroyPlaceable(p);
}

void PlaceableDebugPanel::OnDuplicatePlaceable() {
    AbstractPlaceablesManager* manager = m_Manager.get();
    if (!manager || !p || !p->IsPlaced()) return;
    // The strategy and silhouette are changed on the copy, so the placeable shown here keeps its
    // own.
    auto copy = std::make_shared<Placeable>(*p);
    // Without a drop-down the first strategy of the list is used. An index outside the list, such
    // as -1 or 2 with two strategies, leaves the copied strategy in force.
    const int chosen = m_DropDown ? m_DropDown->value() : 0;
    if (chosen >= 0 && chosen < static_cast<int>(m_IndexedPlacementStrategies.size())) {
        copy->m_PlacementStrategy = m_IndexedPlacementStrategies[static_cast<std::size_t>(chosen)];
    }
    if (copy->m_PlacementStrategy == PlacementStrategy::CenterScreen) copy->m_SilhouetteType = SilhouetteType::Shade;
    // The placement outlives this panel, which goes when its own placeable is destroyed.
    manager->startRoutine(manager->InstantiatePlaceable(copy, nullptr));
}

}  // namespace RerivavOveda::PlaceablesToolkit
