#pragma once

#include <functional>

#include "app/route/records/EventDetails.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

// One row of the events calendar: the event's name and date span on a background that
// alternates with the row's position, and a "more info" button.
class CalendarListItemController : public engine::ComponentOf<CalendarListItemController> {
public:
    // Set in the scene.
    engine::Ref<engine::TextLabel> m_EventTitle;
    engine::Ref<engine::TextLabel> m_EventDateTimeSpan;
    engine::Ref<engine::Button> m_MoreInfoButton;
    engine::Color m_OddColor;
    engine::Color m_EvenColor;
    engine::Ref<engine::Image> m_BackgroundImage;

    // Dates that do not parse are logged and leave the span label's template text.
    void PopulateEventDetails(const EventDetails& m_Details, std::function<void()> onClick);

    // The parts' names in the row template; a row made from it takes its own parts by
    // these names when it wakes (an instantiated copy would still point at the template's).
    static constexpr const char* TITLE = "Title";
    static constexpr const char* DATE_SPAN = "DateSpan";
    static constexpr const char* MORE_INFO = "MoreInfoButton";

protected:
    void awake() override;
};
