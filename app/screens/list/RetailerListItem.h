#pragma once

#include "app/route/records/RetailerHolder.h"
#include "app/screens/list/ListItem.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

// A retailer's entry in the route list: found by its name, placed at the retailer, its
// distance label in kilometres with one decimal following the device.
class RetailerListItem : public engine::ComponentOf<RetailerListItem, ListItem> {
public:
    platform::Location m_InternalLocation;
    engine::Ref<engine::TextLabel> m_DistanceText;

    platform::Location m_Location() const override { return m_InternalLocation; }
    void SetRetailerObject(const RetailerHolder& re);

protected:
    void awake() override { TakeOwnPart(m_DistanceText, DISTANCE_TEXT); }
    void OnLocationUpdated(const platform::Location& location) override { ShowDistance(m_DistanceText.get(), location); }
};
