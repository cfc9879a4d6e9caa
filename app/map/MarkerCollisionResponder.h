#pragma once

#include <memory>
#include <vector>

#include "app/route/records/IPinnable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/TriggerListener.h"

class MarkerClusterHost;

// Sits on a descendant of a map marker, next to the marker's trigger collider, and gathers
// the marker into a cluster while its trigger overlaps another marker's. The marker root is
// this component's parent object; clustering moves that object under the cluster object
// and back under the parent it had (the origin parent).
//
// Only responders with a pinnable take part: the cluster's position is the mean of its
// members' pinnables. A responder that is disabled or deactivated leaves its cluster and
// forgets its contacts, so no mode change or filter leaves a marker hidden in a cluster.
class MarkerCollisionResponder : public engine::ComponentOf<MarkerCollisionResponder>, public engine::TriggerListener {
public:
    void SetPinnable(std::shared_ptr<const IPinnable> pinnable) { m_Pinnable = std::move(pinnable); }
    const IPinnable* GetPinnable() const { return m_Pinnable.get(); }
    MarkerClusterHost* GetClusterHost() const { return m_ClusterHost.get(); }
    bool GetClustered() const { return m_IsClustered; }
    // With true, joins host when it is a live object (else keeps the host it had). With
    // false, moves the marker root back under the origin parent, world pose kept; the host
    // reference stays as it was.
    void SetClustered(bool state, MarkerClusterHost* host);

    engine::GameObject* GetMarkerRoot() const;
    // Where the marker root stands when it is not clustered; none for a root marker.
    engine::Transform* GetOriginParent() const;
    std::vector<MarkerCollisionResponder*> GetCurrentlyCollidingWith() const;
    // Has a pinnable and is active and enabled.
    bool TakesPart() const;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    void awake() override;
    void onDisable() override;

private:
    bool inCluster() const { return m_IsClustered && m_ClusterHost; }

    std::vector<engine::Ref<MarkerCollisionResponder>> m_CurrentlyCollidingWith;
    std::shared_ptr<const IPinnable> m_Pinnable;
    engine::Ref<MarkerClusterHost> m_ClusterHost;
    engine::Ref<engine::GameObject> m_OriginParent;
    bool m_IsClustered = false;
};
