#pragma once

#include "app/screens/list/ListItem.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

// An app POI's entry in the list: placed at the POI, its distance label in kilometres with
// one decimal following the device.
class PoiListItem : public engine::ComponentOf<PoiListItem, ListItem> {
public:
    platform::Location m_InternalLocation;
    engine::Ref<engine::TextLabel> m_DistanceText;

    platform::Location m_Location() const override { return m_InternalLocation; }

protected:
    void awake() override { TakeOwnPart(m_DistanceText, DISTANCE_TEXT); }
    void OnLocationUpdated(const platform::Location& location) override { ShowDistance(m_DistanceText.get(), location); }
};
