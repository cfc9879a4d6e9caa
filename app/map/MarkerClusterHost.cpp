/*
 * Gathers marker responders under one trigger object that the map places at their mean coordinate.
 * Create hands out the object, awake gives it an identity and its physics parts, and start
 * registers it with the map controller. RegisterMarkers and UnregisterMarker then move members in
 * and out, and both end in rename and syncActive, which bring the name's count and the active
 * state back in line.
 */
#include "app/map/MarkerClusterHost.h"

#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "app/map/MapController.h"
#include "app/map/MarkerCollisionResponder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"

namespace {

void setCanvases(MarkerCollisionResponder& r, bool on) {
    for (engine::Canvas* c : r.gameObject()->getComponentsInChildren<engine::Canvas>(true)) c->setEnabled(on);
}

}  // namespace

MarkerClusterHost* MarkerClusterHost::Create(engine::Engine& engine, engine::Transform* parent) {
    if (parent) {
        for (engine::Transform* child : parent->children()) {
            auto* host = child->gameObject().getComponent<MarkerClusterHost>();
            // Both tests are needed: a listed member or a remaining child means the object is
            // still in use.
            if (host && host->m_Markers.empty() && child->childCount() == 0) return host;
        }
    }
    engine::GameObject* cube = engine::Primitives::create(engine, engine::PrimitiveType::Cube, parent);
    return cube->addComponent<MarkerClusterHost>();
}

void MarkerClusterHost::awake() {
    m_Markers.clear();
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    for (std::size_t i = 0; i < m_Guid.size(); i += 8) {
        const std::uint64_t bits = random();
        for (std::size_t b = 0; b < 8; ++b) m_Guid[i + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    // The masks keep the random low bits and fix the high ones: 0xAB in byte 6 becomes 0x4B, and
    // 0xFF in byte 8 becomes 0xBF.
    m_Guid[6] = static_cast<std::uint8_t>((m_Guid[6] & 0x0F) | 0x40);  // version 4
    m_Guid[8] = static_cast<std::uint8_t>((m_Guid[8] & 0x3F) | 0x80);  // RFC 4122 variant
    rename();
    auto* box = getComponent<engine::BoxCollider>();
    if (!box) box = gameObject()->addComponent<engine::BoxCollider>();
    box->setIsTrigger(true);
    auto* body = gameObject()->addComponent<engine::Rigidbody>();
    // Kinematic and without gravity, so the simulation does not move the object away from where
    // the map puts it.
    body->setIsKinematic(true);
    body->setUseGravity(false);
}

void MarkerClusterHost::start() {
    if (auto* map = engine().findObjectOfType<MapController>()) map->RegisterPinnable(this);
}

void MarkerClusterHost::update() { syncActive(); }

std::string MarkerClusterHost::GuidText() const {
    std::string hex;
    for (std::size_t i = 0; i < m_Guid.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) hex += '-';
        hex += fmt::format("{:02x}", m_Guid[i]);
    }
    return hex;
}

void MarkerClusterHost::rename() {
    // Destroyed responders go first, or the name would count them.
    std::erase_if(m_Markers, [](const auto& r) { return !r; });
    gameObject()->setName(fmt::format("{}/{}", GuidText(), m_Markers.size()));
}

void MarkerClusterHost::syncActive() { gameObject()->setActive(transform().childCount() > 0); }

void MarkerClusterHost::RegisterMarkers(const std::vector<MarkerCollisionResponder*>& markers) {
    // Active first: a marker moved under an inactive cluster would switch itself off.
    if (!markers.empty()) gameObject()->setActive(true);
    for (MarkerCollisionResponder* r : markers) {
        if (!r) continue;
        const bool member = std::any_of(m_Markers.begin(), m_Markers.end(), [r](const auto& m) { return m.get() == r; });
        if (member) continue;
        m_Markers.emplace_back(r);
        // This has to come before the move below: it notes the root's present parent as the place
        // to return to, and after the move that would be this cluster.
        r->SetClustered(true, this);
        setCanvases(*r, false);
        if (engine::GameObject* root = r->GetMarkerRoot()) root->transform().setParent(&transform(), true);
    }
    rename();
    syncActive();
}

void MarkerClusterHost::UnregisterMarker(MarkerCollisionResponder* marker) {
    std::erase_if(m_Markers, [marker](const auto& m) { return !m || m.get() == marker; });
    if (marker) {
        // A null marker only prunes destroyed members.
        setCanvases(*marker, true);
        marker->SetClustered(false, nullptr);
    }
    if (m_Markers.empty()) engine::Log::error("Unregistering markerclusterhost", gameObject());
    rename();
    syncActive();
}

void MarkerClusterHost::Migrate(MarkerClusterHost& other) {
    if (&other == this) return;
    std::vector<MarkerCollisionResponder*> moving = other.GetMarkers();
    other.m_Markers.clear();
    other.rename();
    // The members are still flagged as clustered here, so SetClustered swaps their host but keeps
    // the origin parent they had. The other object is synced afterwards, once its children have
    // left.
    RegisterMarkers(moving);
    other.syncActive();
}

std::vector<MarkerCollisionResponder*> MarkerClusterHost::GetMarkers() const {
    std::vector<MarkerCollisionResponder*> out;
    for (const auto& r : m_Markers) {
        if (r) out.push_back(r.get());
    }
    return out;
}

platform::GeoCoordinate MarkerClusterHost::GetLatitudeLongitude() const {
    double lat = 0.0, lng = 0.0;
    int count = 0;
    for (const auto& r : m_Markers) {
        const IPinnable* p = r ? r->GetPinnable() : nullptr;
        if (!p) continue;
        const platform::GeoCoordinate c = p->GetLatitudeLongitude();
        lat += c.x;
        lng += c.y;
        ++count;
    }
    // Members at (10, 20) and (20, 40) give (15, 30). With none counted the stored value stays,
    // which also avoids dividing by zero.
    if (count > 0) lastPosition_ = {lat / count, lng / count};
    return lastPosition_;
}
