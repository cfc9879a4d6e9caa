#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/json/JsonUtility.h"

namespace engine {

class Component;

// Component types that content packages may name, by name. Types are part of the program,
// not of an engine, so the registry is process-wide: the program registers its types once
// at start and every engine (and every test) sees the same set.
//
// A registered type with a field list (the JSON records convention) gets its fields from
// the node's "fields" object exactly as a record is overwritten from JSON; keys the type
// does not list are ignored and missing keys keep the type's defaults.
class ComponentRegistry {
public:
    // Adds a component to the object and applies the fields (a JSON object text); returns
    // the component, or null when it could not be made.
    using Factory = std::function<Component*(GameObject& object, std::string_view fields)>;

    template <class T>
    static void registerType(const std::string& name) {
        registerFactory(name, [](GameObject& object, std::string_view fields) -> Component* {
            T* component = object.addComponent<T>();
            if constexpr (JsonRecord<T>) {
                JsonUtility::FromJsonOverwrite(fields, *component);
            }
            return component;
        });
    }
    // Replaces an earlier registration of the same name.
    static void registerFactory(const std::string& name, Factory factory);
    static bool unregisterType(const std::string& name);
    static bool isRegistered(const std::string& name);
    static std::vector<std::string> registeredTypes();

    // Null, and nothing added, when the type is not registered.
    static Component* create(const std::string& name, GameObject& object, std::string_view fields);
};

}  // namespace engine
