#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t nextId() {
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Object::Object() : id_(nextId()), token_(std::make_shared<Object*>(this)) {}

Object::Object(std::string name) : name_(std::move(name)), id_(nextId()), token_(std::make_shared<Object*>(this)) {}

// A copy is a new object: same name, its own identity and liveness.
Object::Object(const Object& other) : name_(other.name_), id_(nextId()), token_(std::make_shared<Object*>(this)) {}

Object& Object::operator=(const Object& other) {
    name_ = other.name_;
    return *this;
}

Object::~Object() { *token_ = nullptr; }

}  // namespace engine
