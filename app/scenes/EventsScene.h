#pragma once

#include <string_view>

namespace engine {
class SceneManager;
class Scene;
}  // namespace engine

// The editor content of the events calendar: a canvas with the list ("List/Content") the
// CalendarController fills from the root scene's container, the detail view ("Detail":
// title, header image, time and date spans, location, the description's text controller
// and the navigate button), hidden until a row's "more info" opens it, and the row
// templates (inactive, under "Templates"): "CalendarListItem", "CalendarListItemLarge"
// (with the event's image) and "CalendarEmpty".
class EventsScene {
public:
    static constexpr std::string_view NAME = "Calendar";

    static void registerWith(engine::SceneManager& scenes);

private:
    static void build(engine::Scene& scene);
};
