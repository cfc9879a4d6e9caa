/*
 * Keeps one process-wide map from type name to factory, which create() looks up to build a
 * component on an object.
 */
#include "engine/packages/ComponentRegistry.h"

#include <map>

namespace engine {

namespace {

// The map is built on first use, so registering during static initialisation finds it ready.
std::map<std::string, ComponentRegistry::Factory>& factories() {
    static std::map<std::string, ComponentRegistry::Factory> all;
    return all;
}

}  // namespace

void ComponentRegistry::registerFactory(const std::string& name, Factory factory) { factories()[name] = std::move(factory); }

bool ComponentRegistry::unregisterType(const std::string& name) { return factories().erase(name) > 0; }

bool ComponentRegistry::isRegistered(const std::string& name) { return factories().count(name) > 0; }

// Names come out sorted, as the map orders its keys.
std::vector<std::string> ComponentRegistry::registeredTypes() {
    std::vector<std::string> names;
    for (const auto& entry : factories()) names.push_back(entry.first);
    return names;
}

Component* ComponentRegistry::create(const std::string& name, GameObject& object, std::string_view fields) {
    auto it = factories().find(name);
    if (it == factories().end()) return nullptr;
    return it->second(object, fields);
}

}  // namespace engine
