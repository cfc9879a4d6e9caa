#pragma once

#include "app/screens/list/ListItem.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

// A route's entry in the list: placed at the route's starting point, its distance label in
// kilometres with one decimal following the device. A route without any starting point has
// no place: an empty label, and it sorts last.
class RouteListItem : public engine::ComponentOf<RouteListItem, ListItem> {
public:
    platform::Location m_InternalLocation;
    engine::Ref<engine::TextLabel> m_DistanceText;
    bool m_HasLocation = true;

    platform::Location m_Location() const override { return m_InternalLocation; }
    bool HasLocation() const override { return m_HasLocation; }

protected:
    void awake() override { TakeOwnPart(m_DistanceText, DISTANCE_TEXT); }
    void OnLocationUpdated(const platform::Location& location) override { ShowDistance(m_DistanceText.get(), location); }
};
