#pragma once

#include <memory>
#include <string>

#include "app/route/records/EventHolder.h"
#include "app/shared/ScreenColors.h"
#include "app/shared/TextController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

// The events calendar: one row per event of the container, in the order received (the
// large row for an event with an image), or the empty placeholder; a row's "more info"
// fills the detail view and raises m_OnOpenDetail.
//
// The detail view shows what an event has: without an image the header image is cleared
// (never the previous event's picture), with dates that do not parse both span labels are
// emptied. The directions link carries the address percent-encoded as a query value.
class CalendarController : public engine::ComponentOf<CalendarController> {
public:
    // Set in the scene.
    engine::Event<> m_OnOpenDetail;
    std::shared_ptr<QuonContainer> m_Container;
    engine::Ref<engine::RectTransform> m_ParentTransform;
    engine::Ref<engine::GameObject> m_CalendarListItemPrefab;
    engine::Ref<engine::GameObject> m_CalendarListItemPrefabLarge;
    engine::Ref<engine::GameObject> m_CalendarEmptyPrefab;
    ScreenColors::ImageSetters m_ImageColorSetter;
    ScreenColors::TextSetters m_TextColorSetters;
    engine::Ref<TextController> m_DetailTextController;
    engine::Ref<engine::TextLabel> m_EventTitle;
    engine::Ref<engine::TextLabel> m_EventFromToDate;
    engine::Ref<engine::TextLabel> m_EventFromToTime;
    engine::Ref<engine::TextLabel> m_EventLocation;
    engine::Ref<engine::RawImage> m_HeaderImage;
    engine::Ref<engine::Button> m_NavigateButton;
    // {0} = the address.
    std::string m_MapsTemplate;

    CalendarController();

    void Initialize();
    void PopulateEventDetails(const EventHolder& holder);
    // The directions link for an address: the template with the address as a query value.
    std::string directionsLink(const std::string& address) const;

protected:
    void start() override { Initialize(); }
};
