/*
 * Turns trigger contacts between markers into cluster membership. An enter event lists the partner
 * and brings the pair into a cluster host; an exit that leaves no contacts, or a disable, asks the
 * host to let the marker go. The host answers through SetClustered, which keeps the clustered flag
 * and the marker root's way back.
 */
#include "app/map/MarkerCollisionResponder.h"

#include <algorithm>

#include "app/map/MarkerClusterHost.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

void MarkerCollisionResponder::awake() {
    m_CurrentlyCollidingWith.clear();
    engine::Transform* root = transform().parent();
    // The nesting read here is origin parent, marker root, this object; if a level is missing, the
    // origin is null.
    m_OriginParent = root && root->parent() ? &root->parent()->gameObject() : nullptr;
}

engine::GameObject* MarkerCollisionResponder::GetMarkerRoot() const {
    engine::Transform* root = transform().parent();
    return root ? &root->gameObject() : nullptr;
}

engine::Transform* MarkerCollisionResponder::GetOriginParent() const {
    return m_OriginParent ? &m_OriginParent->transform() : nullptr;
}

std::vector<MarkerCollisionResponder*> MarkerCollisionResponder::GetCurrentlyCollidingWith() const {
    std::vector<MarkerCollisionResponder*> out;
    for (const auto& r : m_CurrentlyCollidingWith) {
        if (r) out.push_back(r.get());
    }
    return out;
}

bool MarkerCollisionResponder::TakesPart() const { return m_Pinnable && isActiveAndEnabled(); }

void MarkerCollisionResponder::SetClustered(bool state, MarkerClusterHost* host) {
    if (state) {
        // The marker root's parent while free is where it returns to.
        if (!m_IsClustered) {
            if (engine::GameObject* root = GetMarkerRoot(); root && root->transform().parent()) {
                m_OriginParent = &root->transform().parent()->gameObject();
            }
        }
        m_IsClustered = true;
        if (host) m_ClusterHost = host;
        return;
    }
    // Cleared before the move, so should the move disable this component, onDisable finds
    // inCluster() false and does not unregister again.
    m_IsClustered = false;
    if (engine::GameObject* root = GetMarkerRoot()) root->transform().setParent(GetOriginParent(), true);
}

void MarkerCollisionResponder::onTriggerEnter(engine::Collider& other) {
    auto* b = other.gameObject()->getComponent<MarkerCollisionResponder>();
    if (!b || b == this || GetMarkerRoot() == b->GetMarkerRoot()) return;
    if (!TakesPart() || !b->TakesPart()) return;
    const bool listed = std::any_of(m_CurrentlyCollidingWith.begin(), m_CurrentlyCollidingWith.end(),
                                    [b](const auto& r) { return r.get() == b; });
    // Listed on this side only, and even when no membership changes below: the exit handler needs
    // the entry to tell when the last contact ends.
    if (!listed) m_CurrentlyCollidingWith.emplace_back(b);

    // Whichever side's event comes first, the pair ends up in one cluster, and a marker
    // already in a cluster never starts or joins a second.
    const bool aIn = inCluster(), bIn = b->inCluster();
    if (aIn && bIn) return;
    if (bIn) {
        b->GetClusterHost()->RegisterMarkers({this});
    } else if (aIn) {
        GetClusterHost()->RegisterMarkers({b});
    } else {
        engine::GameObject* root = GetMarkerRoot();
        engine::Transform* parent = root ? root->transform().parent() : nullptr;
        // The new host stands beside this marker. If A meets B, both join it; if C then meets B, C
        // joins the same host.
        MarkerClusterHost* host = MarkerClusterHost::Create(engine(), parent);
        host->RegisterMarkers({this, b});
    }
}

void MarkerCollisionResponder::onTriggerExit(engine::Collider& other) {
    auto* b = other.gameObject()->getComponent<MarkerCollisionResponder>();
    if (!b) return;
    auto it = std::find_if(m_CurrentlyCollidingWith.begin(), m_CurrentlyCollidingWith.end(),
                           [b](const auto& r) { return r.get() == b; });
    if (it == m_CurrentlyCollidingWith.end()) {
        // Partners without a pinnable were never listed; only a real stranger is an error.
        if (b->GetPinnable() && m_Pinnable) engine::Log::error("Unknown trigger exited", this);
    } else {
        m_CurrentlyCollidingWith.erase(it);
    }
    // Destroyed partners are dropped so they cannot hold the marker in its cluster. With live
    // partners B and C, leaving B changes nothing; leaving C as well frees the marker.
    std::erase_if(m_CurrentlyCollidingWith, [](const auto& r) { return !r; });
    if (m_CurrentlyCollidingWith.empty() && inCluster()) GetClusterHost()->UnregisterMarker(this);
}

void MarkerCollisionResponder::onDisable() {
    m_CurrentlyCollidingWith.clear();
    if (inCluster()) GetClusterHost()->UnregisterMarker(this);
    // Needed when the host has been destroyed: inCluster() is then false, so the line above does
    // not reset the flag.
    m_IsClustered = false;
}
