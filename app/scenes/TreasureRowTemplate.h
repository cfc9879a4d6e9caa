#pragma once

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

// The editor content of one row of the treasure chest: a DuoPanelController with its two
// slots (picture, name, button), the empty-slot picture, the container and the push event
// of Resources. The treasure chest's builder keeps it under an inactive holder and makes a
// row from it per pair of POIs.
class TreasureRowTemplate {
public:
    static constexpr const char* NAME = "NavDuoPanel";

    static engine::GameObject* build(engine::Engine& engine, engine::Transform* parent);
};
