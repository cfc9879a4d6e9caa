/*
 * Reads the route list's live widgets back into plain records and renders these as aligned lines
 * or as JSON. of() walks the children of the list's parent object, so order and texts are those on
 * screen, and takes id and kind from the controller's own item table. text() and json() work from
 * the copied strings alone, so a report stays as it was when the list changes later.
 */
#include "tools/quon/RouteListReport.h"

#include <fmt/format.h>

#include "app/screens/list/RouteListController.h"
#include "engine/core/Strings.h"
#include "engine/json/JsonUtility.h"
#include "engine/ui/TextLabel.h"

namespace quoncli {

RouteListReport RouteListReport::of(const RouteListController& list) {
    RouteListReport report;
    if (!list.buttonParent) return report;
    for (engine::Transform* child : list.buttonParent->transform().children()) {
        engine::GameObject& object = child->gameObject();
        auto* entry = object.getComponentInChildren<ListItem>(true);
        if (!object.activeSelf() || !entry) continue;
        RouteListEntry shown;
        // The entry is matched by address with the listed items. Without a match or a key, id
        // stays 0 and kind empty, but the entry is still reported.
        for (const auto& [item, listed] : list.m_ListItems) {
            if (listed.get() != entry) continue;
            if (auto key = FilterableKey::of(*item)) {
                shown.id = key->id;
                shown.kind = key->kind == FilterableKey::Kind::Route      ? "route"
                             : key->kind == FilterableKey::Kind::Retailer ? "retailer"
                                                                          : "app-poi";
            }
        }
        if (auto* name = object.getComponentInChildren<engine::TextLabel>(true)) shown.name = name->text();
        if (engine::GameObject* distance = object.findDescendant(ListItem::DISTANCE_TEXT)) {
            if (auto* label = distance->getComponent<engine::TextLabel>()) shown.distance = label->text();
        }
        report.entries.push_back(std::move(shown));
    }
    if (list.m_FilterController) report.count = list.m_FilterController->CountText();
    return report;
}

// A distance of "1.2" becomes "1.2 km", which just fills its six columns; an empty one becomes a
// right-aligned "-".
std::string RouteListReport::text() const {
    std::string out;
    for (const RouteListEntry& e : entries) {
        // Names are server text: nothing in them may steer the terminal.
        out += fmt::format("{:<9} {:>6}  {}\n", e.kind, e.distance.empty() ? "-" : e.distance + " km",
                           engine::Strings::escapeControl(e.name));
    }
    out += engine::Strings::escapeControl(count) + "\n";
    return out;
}

std::string RouteListReport::json() const { return engine::JsonUtility::ToJson(*this, true); }

}  // namespace quoncli
