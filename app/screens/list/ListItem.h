#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"
#include "platform/map/ILocationProvider.h"
#include "platform/map/Location.h"

// The base of the list's entries (routes, app POIs, retailers): a search term for the
// list's search, a location, and an order nearest first. While enabled an entry hears the
// default location provider's updates (OnLocationUpdated), so its distance label follows
// the device.
class ListItem : public engine::Component {
public:
    // The name of the distance label in an entry template. An entry made from a template
    // takes its own label by this name when it wakes: a copy's references still name the
    // template's parts.
    static constexpr const char* DISTANCE_TEXT = "DistanceText";
    static constexpr float NO_DISTANCE = std::numeric_limits<float>::infinity();

    std::string m_SearchTerm;

    ListItem() = default;
    // A copy (an entry instantiated from a template) joins no provider until it is enabled.
    ListItem(const ListItem& other) : engine::Component(other), m_SearchTerm(other.m_SearchTerm) {}

    virtual platform::Location m_Location() const = 0;
    // An entry without a place (a route without any starting point) shows no distance
    // and sorts after every entry that has one.
    virtual bool HasLocation() const { return true; }

    // Metres from the location to this entry; NO_DISTANCE without a place.
    float MetersFrom(const platform::Location& current) const;
    // By distance from the provider's current location: 0 when equal, -1 when this entry is
    // farther away, else 1 (so an ascending sort, reversed, puts the nearest first).
    int CompareTo(const ListItem& other) const;

protected:
    virtual void OnLocationUpdated(const platform::Location&) {}
    void onEnable() override;
    void onDisable() override;

    // The label's text for the distance to current: kilometres with one decimal in the
    // current culture; empty without a place.
    void ShowDistance(engine::TextLabel* label, const platform::Location& current) const;

    // The component of the part named name in this entry's own tree, unless ref already
    // is one.
    template <class T>
    void TakeOwnPart(engine::Ref<T>& ref, const char* name) {
        if (ref && ref->transform().isChildOf(transform())) return;
        engine::GameObject* part = gameObject()->findDescendant(name);
        ref = part ? part->getComponent<T>() : nullptr;
    }

private:
    friend class LocationFollowers;

    // The provider followed, so the entry leaves the one it joined.
    platform::ILocationProvider* provider_ = nullptr;
    std::size_t followerSlot_ = 0;
};
