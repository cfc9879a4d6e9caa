/*
 * Turns the container's events into list rows and fills one shared detail view from the row that
 * was pressed. Initialize runs at start, makes the rows and gives each item a callback with its
 * own copy of the event. That callback leads to PopulateEventDetails, which overwrites the detail
 * view and then raises m_OnOpenDetail. Row pictures and the header picture are both loaded from
 * the local file that RecordFiles gives for the image's url.
 */
#include "app/screens/events/CalendarController.h"

#include <fmt/format.h>

#include "app/route/records/RecordFiles.h"
#include "app/screens/events/CalendarListItemController.h"
#include "app/screens/events/EventDates.h"
#include "app/shared/RawImageExtensions.h"
#include "app/shared/WebMapUrls.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Uri.h"

CalendarController::CalendarController()
    : m_MapsTemplate(WebMapUrls::baseUrl() + std::string(WebMapUrls::DIRECTIONS_TO_ADDRESS)) {}

void CalendarController::Initialize() {
    // Emptied before the early return, so no setters of an earlier run stay behind even when the
    // container or the parent is not set.
    m_ImageColorSetter.clear();
    m_TextColorSetters.clear();
    if (!m_Container || !m_ParentTransform) return;
    engine::Transform* parent = &m_ParentTransform->transform();
    const std::vector<EventHolder>& events = m_Container->GetEvents();
    if (events.empty() && m_CalendarEmptyPrefab) {
        engine().instantiate(*m_CalendarEmptyPrefab, parent, false)->setActive(true);
    }
    const std::string color = ScreenColors::colorText(m_Container->defaultColor);
    engine::Ref<CalendarController> self(this);
    for (const EventHolder& holder : events) {
        const bool withImage = !holder.image.url.empty();
        const engine::Ref<engine::GameObject>& prefab = withImage ? m_CalendarListItemPrefabLarge : m_CalendarListItemPrefab;
        if (!prefab) continue;
        // The row gets its parent here, before its item is populated, because the item picks its
        // background colour from its sibling index.
        engine::GameObject* row = engine().instantiate(*prefab, parent, false);
        row->setActive(true);
        if (withImage) {
            RawImageExtensions::LoadImage(row->getComponentInChildren<engine::RawImage>(true),
                                          RecordFiles::localFile(holder.image.url).string(), false, this);
        }
        if (auto* item = row->getComponent<CalendarListItemController>()) {
            // The event is captured by value, so the callback does not depend on the container's
            // list staying as it is. The Ref is tested first, so a press after the controller is
            // gone does nothing.
            item->PopulateEventDetails(holder.eventDetails, [self, holder] {
                if (self) self->PopulateEventDetails(holder);
            });
        }
        ScreenColors::collect(*row, m_ImageColorSetter, m_TextColorSetters, color);
    }
}

// The template is an ordinary string, so fmt can check it only while formatting. A malformed one,
// such as "{0" without its closing brace, throws and ends as an empty string, which the caller
// takes as no link to open. Escaping turns the address "Dam 1" into "Dam%201".
std::string CalendarController::directionsLink(const std::string& address) const {
    try {
        return fmt::format(fmt::runtime(m_MapsTemplate), engine::Uri::escapeDataString(address));
    } catch (const fmt::format_error& e) {
        engine::Log::error(std::string("The directions link template does not format: ") + e.what());
        return {};
    }
}

void CalendarController::PopulateEventDetails(const EventHolder& holder) {
    const EventDetails& details = holder.eventDetails;
    if (m_EventTitle) m_EventTitle->setText(details.name);
    const std::string image = holder.image.url.empty() ? std::string() : RecordFiles::localFile(holder.image.url).string();
    if (image.empty()) {
        if (m_HeaderImage) m_HeaderImage->setTexture(nullptr);
    } else {
        RawImageExtensions::LoadImage(m_HeaderImage.get(), image, false, this);
    }
    if (const auto span = EventDates::read(details)) {
        if (m_EventFromToTime) m_EventFromToTime->setText(span->times);
        if (m_EventFromToDate) m_EventFromToDate->setText(span->dates);
    } else {
        engine::Log::info("Failed to parse time");
        if (m_EventFromToTime) m_EventFromToTime->setText({});
        if (m_EventFromToDate) m_EventFromToDate->setText({});
    }
    if (m_EventLocation) m_EventLocation->setText(details.location_address + ", " + details.location_city);
    if (m_DetailTextController) m_DetailTextController->SetText(details.info_text, false, false);
    if (m_NavigateButton) {
        // One button serves every event shown in this view, so the previous listener goes first;
        // otherwise a press would open the link of each event shown so far.
        m_NavigateButton->onClick.removeAllListeners();
        engine::Ref<CalendarController> self(this);
        // Copied because holder is only a reference, which need not live until the button is
        // pressed.
        const std::string address = details.location_address;
        m_NavigateButton->onClick.addListener([self, address] {
            if (!self) return;
            const std::string link = self->directionsLink(address);
            if (link.empty()) return;
            engine::Log::info("Opening url: " + link);
            self->engine().application().openURL(link);
        });
    }
    // Raised last, when the labels and the button already belong to the new event.
    m_OnOpenDetail.invoke();
}
