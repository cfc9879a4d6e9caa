#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include <btBulletCollisionCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerListener.h"

namespace engine {

namespace {

// Rays are cut here: Bullet's box tests lose all precision on rays of astronomical length.
constexpr float kMaxRayDistance = 1.0e6f;
// Bullet keeps a thin skin around convex shapes; small boxes get a thinner one so the skin
// never eats the whole box.
constexpr float kDefaultMargin = 0.04f;

btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// What the current Bullet shape was built from; a change means a new shape.
struct ShapeKey {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    glm::vec3 extent{0.0f};  // box half size or mesh scale, world units
    float radius = 0.0f;
    const Mesh* mesh = nullptr;
    std::uint64_t meshVersion = 0;
    // Sizes that differ only by float rounding (a scale worked out again through a parent)
    // are the same shape: rebuilding it would make every step look like a new one.
    bool sameAs(const ShapeKey& o) const {
        auto near = [](float x, float y) { return std::abs(x - y) <= 1e-5f * std::max({1.0f, std::abs(x), std::abs(y)}); };
        return kind == o.kind && mesh == o.mesh && meshVersion == o.meshVersion && near(radius, o.radius) &&
               near(extent.x, o.extent.x) && near(extent.y, o.extent.y) && near(extent.z, o.extent.z);
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    struct Body {
        Collider* collider = nullptr;
        Ref<Collider> ref;
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btCollisionShape> shape;
        // Mesh shapes: the triangles and the unscaled tree the scaled shape points into.
        std::unique_ptr<btTriangleMesh> triangles;
        std::unique_ptr<btBvhTriangleMeshShape> meshShape;
        std::shared_ptr<const Mesh> mesh;  // kept alive while Bullet reads its copy's source
        std::optional<ShapeKey> key;
        bool inWorld = false;
        // The pose now and at the last step, to tell a step in which everything moved together.
        glm::vec3 origin{0.0f};
        glm::vec3 stepOrigin{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool fresh = true;  // new, rebuilt or turned since the last step
    };
    struct Contact {
        Ref<Collider> a, b;
        // Which sides were told of the enter: only they are owed an exit.
        bool toldA = false, toldB = false;
    };
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;

    // Only pairs with a trigger on one side, on two different objects, are worth a test.
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
            auto* b0 = static_cast<Body*>(o0->getUserPointer());
            auto* b1 = static_cast<Body*>(o1->getUserPointer());
            if (!b0 || !b1) return false;
            if (!b0->collider->isTrigger() && !b1->collider->isTrigger()) return false;
            return b0->collider->gameObject() != b1->collider->gameObject();
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    PairFilter filter;
    std::unordered_map<const Collider*, std::unique_ptr<Body>> bodies;
    std::map<PairKey, Contact> contacts;
    // The partners of each collider in contacts, by instance id, in key order; built when a
    // collider goes after the step replaced the contacts, so that a collider going ends its
    // own contacts without a pass over all of them (thousands of markers going at once, each
    // touching many others, would take seconds).
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> partners;
    bool partnersStale = true;
    std::vector<Rigidbody*> rigidbodies;  // enabled, in the order enabled

    Impl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Pairs are looked for in the step only, not each time a shape moves: a pan moves
        // every shape, and most steps after it need no pairs at all.
        broadphase.m_deferedcollide = true;
    }
    ~Impl() {
        for (auto& [c, body] : bodies) {
            if (body->inWorld) world.removeCollisionObject(body->object.get());
        }
    }

    static PairKey keyOf(const Collider& a, const Collider& b) {
        auto x = a.instanceId(), y = b.instanceId();
        return x < y ? PairKey{x, y} : PairKey{y, x};
    }

    // Builds the Bullet shape for the collider as it stands; false when it has none.
    bool rebuildShape(Body& body, const ColliderShape& s, const ShapeKey& key) {
        body.shape.reset();
        body.meshShape.reset();
        body.triangles.reset();
        body.mesh.reset();
        switch (s.kind) {
        case ColliderShape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(key.extent));
            const float smallest = std::min({key.extent.x, key.extent.y, key.extent.z});
            box->setMargin(std::min(kDefaultMargin, smallest * 0.25f));
            body.shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere:
            body.shape = std::make_unique<btSphereShape>(key.radius);
            break;
        case ColliderShape::Kind::Mesh: {
            if (!s.mesh || s.mesh->triangleCount() == 0) return false;
            body.mesh = s.mesh;
            body.triangles = std::make_unique<btTriangleMesh>();
            const auto& v = s.mesh->vertices();
            const auto& t = s.mesh->triangles();
            for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                body.triangles->addTriangle(toBt(v[t[i]]), toBt(v[t[i + 1]]), toBt(v[t[i + 2]]), false);
            }
            body.meshShape = std::make_unique<btBvhTriangleMeshShape>(body.triangles.get(), true);
            body.shape = std::make_unique<btScaledBvhTriangleMeshShape>(body.meshShape.get(), toBt(key.extent));
            break;
        }
        }
        return true;
    }

    // Moves the body to its collider's transform, rebuilding the shape when it changed.
    void sync(Body& body) {
        const Collider& c = *body.collider;
        const Transform& t = c.transform();
        const ColliderShape s = c.shape();
        const glm::vec3 scale = glm::abs(t.lossyScale());
        ShapeKey key;
        key.kind = s.kind;
        // One walk up the parents for the pose: this runs for every collider every step.
        const glm::mat4 toWorld = t.localToWorldMatrix();
        glm::vec3 origin(toWorld[3]);
        switch (s.kind) {
        case ColliderShape::Kind::Box:
            key.extent = glm::abs(s.size) * 0.5f * scale;
            origin = glm::vec3(toWorld * glm::vec4(s.center, 1.0f));
            break;
        case ColliderShape::Kind::Sphere:
            key.radius = std::abs(s.radius) * std::max({scale.x, scale.y, scale.z});
            origin = glm::vec3(toWorld * glm::vec4(s.center, 1.0f));
            break;
        case ColliderShape::Kind::Mesh:
            key.extent = t.lossyScale();
            key.mesh = s.mesh.get();
            key.meshVersion = s.mesh ? s.mesh->version() : 0;
            break;
        }
        if (!body.key || !body.key->sameAs(key)) {
            if (body.inWorld) {
                world.removeCollisionObject(body.object.get());
                body.inWorld = false;
            }
            body.key = key;
            body.fresh = true;
            if (!rebuildShape(body, s, key)) return;
            body.object->setCollisionShape(body.shape.get());
            world.addCollisionObject(body.object.get());
            body.inWorld = true;
        }
        if (!body.inWorld) return;
        const glm::quat r = t.rotation();
        if (r != body.rotation) body.fresh = true;
        body.rotation = r;
        body.origin = origin;
        body.object->setWorldTransform(btTransform(btQuaternion(r.x, r.y, r.z, r.w), toBt(origin)));
        world.updateSingleAabb(body.object.get());
    }

    void syncAll() {
        for (auto& [c, body] : bodies) sync(*body);
    }

    // True when, since the last step, no collider was added, rebuilt or turned and all moved
    // by one translation (a pan of the map): the shapes stand as they stood to each other,
    // so the contacts are the same. A thousandth of a unit is the same.
    bool movedTogether() const {
        std::optional<glm::vec3> shift;
        for (const auto& [c, body] : bodies) {
            if (!body->inWorld) continue;
            if (body->fresh) return false;
            const glm::vec3 d = body->origin - body->stepOrigin;
            if (!shift) {
                shift = d;
            } else if (glm::any(glm::greaterThan(glm::abs(d - *shift), glm::vec3(1e-3f)))) {
                return false;
            }
        }
        return true;
    }

    // Calls the trigger listeners on `self`'s object about `other`, while both are there
    // and `self` still takes part; false when `self` was not told.
    static bool deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
        if (!self || !other || !self->isActiveAndEnabled()) return false;
        for (const Ref<Component>& ref : self->gameObject()->componentRefs()) {
            if (!self || !other) return true;
            Component* comp = ref.get();
            if (!comp || !comp->isActiveAndEnabled()) continue;
            auto* listener = dynamic_cast<TriggerListener*>(comp);
            if (!listener) continue;
            if (enter) {
                listener->onTriggerEnter(*other);
            } else {
                listener->onTriggerExit(*other);
            }
        }
        return true;
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(&engine) {
    stepListener_ = engine.physicsStep.addPersistentListener([this] { step(); });
}

PhysicsWorld::~PhysicsWorld() { engine_->physicsStep.removeListener(stepListener_); }

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (auto* world = engine.findService<PhysicsWorld>()) return *world;
    return engine.addService(std::make_shared<PhysicsWorld>(engine));
}

void PhysicsWorld::add(Collider& collider) {
    if (impl_->bodies.count(&collider)) return;
    auto body = std::make_unique<Impl::Body>();
    body->collider = &collider;
    body->ref = Ref<Collider>(&collider);
    body->object = std::make_unique<btCollisionObject>();
    body->object->setUserPointer(body.get());
    body->object->setCollisionFlags(body->object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    impl_->bodies.emplace(&collider, std::move(body));
}

void PhysicsWorld::remove(Collider& collider) {
    auto it = impl_->bodies.find(&collider);
    if (it == impl_->bodies.end()) return;
    if (it->second->inWorld) impl_->world.removeCollisionObject(it->second->object.get());
    impl_->bodies.erase(it);

    // The collider's contacts end now, in key order; the side still active hears of it.
    if (impl_->partnersStale) {
        impl_->partners.clear();
        for (const auto& [key, contact] : impl_->contacts) {
            impl_->partners[key.first].push_back(key.second);
            impl_->partners[key.second].push_back(key.first);
        }
        impl_->partnersStale = false;
    }
    std::vector<Ref<Collider>> owed;
    const std::uint64_t id = collider.instanceId();
    if (auto partners = impl_->partners.find(id); partners != impl_->partners.end()) {
        for (const std::uint64_t other : partners->second) {
            // Contacts of partners that went earlier are gone already.
            const auto c = impl_->contacts.find(id < other ? Impl::PairKey{id, other} : Impl::PairKey{other, id});
            if (c == impl_->contacts.end()) continue;
            const bool selfIsA = c->second.a.get() == &collider;
            if (selfIsA ? c->second.toldB : c->second.toldA) owed.push_back(selfIsA ? c->second.b : c->second.a);
            impl_->contacts.erase(c);
        }
        impl_->partners.erase(partners);
    }
    const Ref<Collider> self(&collider);
    for (const auto& other : owed) Impl::deliver(other, self, false);
}

void PhysicsWorld::addBody(Rigidbody& body) {
    if (std::find(impl_->rigidbodies.begin(), impl_->rigidbodies.end(), &body) == impl_->rigidbodies.end()) {
        impl_->rigidbodies.push_back(&body);
    }
}

void PhysicsWorld::removeBody(Rigidbody& body) { std::erase(impl_->rigidbodies, &body); }

void PhysicsWorld::step() {
    // Bodies move first, so that the contacts are those of where they end up.
    const float dt = engine_->time().deltaTime;
    for (Rigidbody* body : std::vector<Rigidbody*>(impl_->rigidbodies)) body->integrate(dt);
    impl_->syncAll();
    const bool same = impl_->movedTogether();
    for (auto& [c, body] : impl_->bodies) {
        body->stepOrigin = body->origin;
        body->fresh = false;
    }
    if (same) return;
    // Bullet keeps contact points from step to step and only drops those that drift apart
    // along their old normal; a shape that jumps through another would keep touching. So
    // every step starts with empty manifolds and keeps only the points found now.
    btCollisionWorld& world = impl_->world;
    btDispatcher& dispatcher = impl_->dispatcher;
    world.computeOverlappingPairs();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) dispatcher.getManifoldByIndexInternal(i)->clearManifold();
    dispatcher.dispatchAllCollisionPairs(world.getPairCache(), world.getDispatchInfo(), &dispatcher);

    std::map<Impl::PairKey, Impl::Contact> now;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= 0.0f;
        if (!touching) continue;
        auto* b0 = static_cast<Impl::Body*>(m->getBody0()->getUserPointer());
        auto* b1 = static_cast<Impl::Body*>(m->getBody1()->getUserPointer());
        if (!b0 || !b1) continue;
        const auto key = Impl::keyOf(*b0->collider, *b1->collider);
        Collider* a = b0->collider->instanceId() < b1->collider->instanceId() ? b0->collider : b1->collider;
        Collider* b = a == b0->collider ? b1->collider : b0->collider;
        now.emplace(key, Impl::Contact{Ref<Collider>(a), Ref<Collider>(b)});
    }

    struct Pending {
        Impl::PairKey key;
        Impl::Contact contact;
        bool enter;
    };
    std::vector<Pending> events;
    for (auto& [key, contact] : impl_->contacts) {
        auto found = now.find(key);
        if (found == now.end()) {
            events.push_back({key, contact, false});
        } else {
            found->second.toldA = contact.toldA;
            found->second.toldB = contact.toldB;
        }
    }
    for (const auto& [key, contact] : now) {
        if (!impl_->contacts.count(key)) events.push_back({key, contact, true});
    }
    impl_->contacts = std::move(now);
    impl_->partnersStale = true;

    for (const auto& e : events) {
        if (e.enter) {
            // A contact ended by a listener before a side was told is not told to it at all.
            for (bool first : {true, false}) {
                auto it = impl_->contacts.find(e.key);
                if (it == impl_->contacts.end()) break;
                const Ref<Collider>& self = first ? e.contact.a : e.contact.b;
                const Ref<Collider>& other = first ? e.contact.b : e.contact.a;
                // Marked before the call, so an end caused by the listener itself owes it the exit.
                bool& told = first ? it->second.toldA : it->second.toldB;
                told = true;
                if (!Impl::deliver(self, other, true)) {
                    if (auto again = impl_->contacts.find(e.key); again != impl_->contacts.end()) {
                        (first ? again->second.toldA : again->second.toldB) = false;
                    }
                }
            }
        } else {
            if (e.contact.toldA) Impl::deliver(e.contact.a, e.contact.b, false);
            if (e.contact.toldB) Impl::deliver(e.contact.b, e.contact.a, false);
        }
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                                bool hitTriggers) {
    auto hits = raycastAll(ray, maxDistance, layerMask, hitTriggers);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                                 bool hitTriggers) {
    std::vector<RaycastHit> out;
    if (!(maxDistance > 0.0f)) return out;
    impl_->syncAll();
    const float length = std::min(maxDistance, kMaxRayDistance);
    const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + ray.direction * length);

    struct Callback : btCollisionWorld::AllHitsRayResultCallback {
        Callback(const btVector3& f, const btVector3& t, std::uint32_t m, bool trig)
            : AllHitsRayResultCallback(f, t), mask(m), triggers(trig) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* body = static_cast<const Impl::Body*>(o->getUserPointer());
            if (!body) return false;
            const Collider& c = *body->collider;
            if (!triggers && c.isTrigger()) return false;
            return (mask >> c.layer()) & 1u;
        }
        std::uint32_t mask;
        bool triggers;
    } callback(from, to, layerMask, hitTriggers);
    impl_->world.rayTest(from, to, callback);

    // A mesh reports each triangle it crosses; one hit per collider, the nearest.
    std::map<const Collider*, RaycastHit> nearest;
    for (int i = 0; i < callback.m_collisionObjects.size(); ++i) {
        const auto* body = static_cast<const Impl::Body*>(callback.m_collisionObjects[i]->getUserPointer());
        RaycastHit hit;
        hit.collider = body->collider;
        hit.point = toGlm(callback.m_hitPointWorld[i]);
        hit.normal = toGlm(callback.m_hitNormalWorld[i]);
        if (glm::length(hit.normal) > 0.0f) hit.normal = glm::normalize(hit.normal);
        hit.distance = callback.m_hitFractions[i] * length;
        auto [it, fresh] = nearest.emplace(hit.collider, hit);
        if (!fresh && hit.distance < it->second.distance) it->second = hit;
    }
    for (const auto& [c, hit] : nearest) out.push_back(hit);
    std::sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.collider->instanceId() < y.collider->instanceId();
    });
    return out;
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->bodies.size(); }

std::size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }

Bounds PhysicsWorld::boundsOf(const Collider& collider) {
    auto it = impl_->bodies.find(&collider);
    if (it == impl_->bodies.end()) return Bounds();
    impl_->sync(*it->second);
    if (!it->second->inWorld) return Bounds();
    btVector3 lo, hi;
    it->second->object->getCollisionShape()->getAabb(it->second->object->getWorldTransform(), lo, hi);
    return Bounds::fromMinMax(toGlm(lo), toGlm(hi));
}

}  // namespace engine
