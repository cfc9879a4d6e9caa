#pragma once

namespace engine {

class Collider;

// Implemented by components that want to hear about trigger contacts of a collider on
// their own object. Called after the physics step, only while the component is active
// and enabled; `other` is the collider on the far side of the contact.
class TriggerListener {
public:
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onTriggerExit(Collider& other) { (void)other; }

protected:
    ~TriggerListener() = default;
};

}  // namespace engine
