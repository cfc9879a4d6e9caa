#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Base of everything the engine hands out references to: game objects, components and
// data assets. Each object owns a liveness token; a Ref<T> holds that token, so a
// reference to a destroyed object reads as absent instead of dangling.
class Object {
public:
    Object();
    explicit Object(std::string name);
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::uint64_t instanceId() const { return id_; }

    // The token shared by every Ref to this object; it is cleared when the object dies.
    const std::shared_ptr<Object*>& liveness() const { return token_; }

private:
    std::string name_;
    std::uint64_t id_;
    std::shared_ptr<Object*> token_;
};

}  // namespace engine
