#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/route/records/IPinnable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class MarkerCollisionResponder;

namespace engine {
class Engine;
class Transform;
}  // namespace engine

// The object that stands for a group of overlapping markers on the map: a cube named
// "<guid>/<member count>", positioned by the map like a marker at the mean coordinate of
// its members. It is active exactly while it has children (its members' marker roots).
class MarkerClusterHost : public engine::ComponentOf<MarkerClusterHost>, public IPinnable {
public:
    // A cluster object under parent: an empty one found there is taken again, so clusters
    // that form and break (filters, route visits) do not pile up; else a new cube.
    static MarkerClusterHost* Create(engine::Engine& engine, engine::Transform* parent);

    // Adds, in order, the responders not yet members: each is marked clustered, its
    // canvases are switched off and its marker root moves under this object.
    void RegisterMarkers(const std::vector<MarkerCollisionResponder*>& markers);
    // Takes the responder out: canvases on, back under its origin parent.
    void UnregisterMarker(MarkerCollisionResponder* marker);
    // Takes over another cluster's members, which leave that one.
    void Migrate(MarkerClusterHost& other);

    // Mean latitude and mean longitude of the members' pinnables; with no members, the
    // last position it had.
    platform::GeoCoordinate GetLatitudeLongitude() const override;
    std::vector<MarkerCollisionResponder*> GetMarkers() const;
    const std::array<std::uint8_t, 16>& GetGuid() const { return m_Guid; }
    // The standard 8-4-4-4-12 text of the GUID, lower case.
    std::string GuidText() const;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void rename();
    void syncActive();

    std::vector<engine::Ref<MarkerCollisionResponder>> m_Markers;
    std::array<std::uint8_t, 16> m_Guid{};
    mutable platform::GeoCoordinate lastPosition_;
};
