/*
 * Measures an entry's distance to a device location, orders entries by it, and ties an entry to
 * location updates between onEnable and onDisable. The same metres serve both the comparison and
 * the label.
 */
#include "app/screens/list/ListItem.h"

#include "app/screens/list/LocationFollowers.h"
#include "app/shared/GeoUtils.h"
#include "engine/culture/Culture.h"
#include "platform/map/LocationProviders.h"

float ListItem::MetersFrom(const platform::Location& current) const {
    if (!HasLocation()) return NO_DISTANCE;
    const platform::Location here = m_Location();
    return GeoUtils::distanceInMeters(here.latitudeLongitude.x, here.latitudeLongitude.y, current.latitudeLongitude.x,
                                      current.latitudeLongitude.y);
}

int ListItem::CompareTo(const ListItem& other) const {
    const platform::Location& current = platform::LocationProviders::defaultProvider().currentLocation();
    const float mine = MetersFrom(current);
    const float theirs = other.MetersFrom(current);
    // Two entries without a place are both at infinity, which compares equal, so they give 0.
    if (mine == theirs) return 0;
    return mine > theirs ? -1 : 1;
}

void ListItem::onEnable() {
    provider_ = &platform::LocationProviders::defaultProvider();
    LocationFollowers::join(*provider_, *this);
}

void ListItem::onDisable() {
    if (provider_) LocationFollowers::leave(*provider_, *this);
    provider_ = nullptr;
}

void ListItem::ShowDistance(engine::TextLabel* label, const platform::Location& current) const {
    if (!label) return;
    if (!HasLocation()) {
        label->setText("");
        return;
    }
    // 2300 metres become 2.3, written with the culture's own decimal separator.
    label->setText(engine::Culture::current().formatFixed(MetersFrom(current) / 1000.0, 1));
}
