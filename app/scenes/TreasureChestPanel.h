#pragma once

#include <string_view>

namespace engine {
class Engine;
class Transform;
}  // namespace engine

class TreasureChestController;

// The editor content of a treasure hunt's chest: "TreasureChest" with its animator (the bool
// "Open"), the TreasureChestController, its lid button (ToggleChest), the "ChestRows" parent
// of the POI rows, the row template under an inactive holder and the hidden
// "TreasureHuntFinished" panel with the last POI's picture and text. The shared events
// "OnRouteStart" and "OnRouteStop" fill and empty the rows.
class TreasureChestPanel {
public:
    static constexpr std::string_view CHEST = "TreasureChest";
    static constexpr std::string_view ROWS = "ChestRows";
    static constexpr std::string_view FINISHED = "TreasureHuntFinished";
    static constexpr std::string_view LID = "ChestLid";

    static TreasureChestController* build(engine::Engine& engine, engine::Transform* parent = nullptr);
};
