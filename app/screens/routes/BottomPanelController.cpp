/*
 * Drives the map's bottom panel and the detail view behind it from one chosen record.
 * OnPinnableToggle decides between hiding and filling; populatePresentableDetails writes the
 * shared texts and picture, then hands over to showRoute or showPlace for the parts that differ.
 * m_CurrentPinnable remembers the tapped item so that a second tap closes the panel, and
 * selectedRoutes with selectedIndex lets the selection buttons step through a starting point's
 * routes. Whether the panel is open is read from the animator's state, not from a flag of its own.
 */
#include "app/screens/routes/BottomPanelController.h"

#include <cmath>
#include <fmt/format.h>

#include "app/route/records/AppPoi.h"
#include "app/route/records/RetailerHolder.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/Startingpoint.h"
#include "app/screens/routes/RouteDetailPanelController.h"
#include "app/screens/routes/RouteDownloadController.h"
#include "app/shared/RawImageExtensions.h"
#include "app/shared/StringExtensions.h"
#include "app/shared/TextController.h"
#include "app/shared/WebMapUrls.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Uri.h"
#include "engine/culture/Culture.h"
#include "platform/l10n/Localization.h"

namespace {

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

void setActive(const engine::Ref<engine::Button>& button, bool active) {
    if (button) button->gameObject()->setActive(active);
}

void setText(const engine::Ref<engine::TextLabel>& label, std::string text) {
    if (label) label->setText(std::move(text));
}

// A widget shows its value in its first text.
void setWidget(const engine::Ref<engine::GameObject>& widget, bool shown, const std::string& value = {}) {
    // The value is written only when the widget is shown; a hidden one keeps its old text.
    if (!widget) return;
    widget->setActive(shown);
    if (!shown) return;
    if (auto* label = widget->getComponentInChildren<engine::TextLabel>(true)) label->setText(value);
}

// A route's duration in minutes as the widgets show it: whole hours above an hour, nothing
// below a minute.
void setTimeWidget(const engine::Ref<engine::GameObject>& widget, const engine::Ref<engine::TextLabel>& unit, int duration) {
    // Whole hours drop the rest: 150 shows 2 with the hour unit, 60 still shows 60 with the
    // minutes unit, and 0 hides the widget.
    if (duration > 60) {
        setWidget(widget, true, std::to_string(duration / 60));
        setText(unit, platform::Localization::translate("hour"));
    } else if (duration < 1) {
        setWidget(widget, false);
    } else {
        setWidget(widget, true, std::to_string(duration));
        setText(unit, platform::Localization::translate("minutes"));
    }
}

void setDistanceWidget(const engine::Ref<engine::GameObject>& widget, float length) {
    // A length of exactly 1 or less hides the widget. The number is formatted for the user's
    // culture, unlike the coordinates in showPlace.
    if (length > 1.0f) setWidget(widget, true, engine::Culture::current().formatNumber(length));
    else setWidget(widget, false);
}

void replaceTap(const engine::Ref<engine::Button>& button, std::function<void()> tap) {
    if (!button) return;
    // Clearing first keeps a button from also running the tap of the record shown before.
    button->onClick.removeAllListeners();
    button->onClick.addListener(std::move(tap));
}

bool isWebUrl(const std::string& url) {
    // Text that does not parse as a URI counts as no web address.
    const std::optional<engine::Uri> uri = engine::Uri::parse(url);
    return uri && (uri->scheme() == "http" || uri->scheme() == "https");
}

}  // namespace

std::string BottomPanelController::phoneLink(const std::string& phone) {
    // Digits are unreserved already; "+" is the one more character a number may start with.
    return "tel://" + engine::Uri::escapeDataString(phone, "+");
}

std::string BottomPanelController::websiteOf(const std::string& website) {
    // Looks for "http" anywhere in the text, not just at the front, so finding it does not prove a
    // usable scheme; openWebsite checks that separately.
    return website.find("http") == std::string::npos ? "http://" + website : website;
}

bool BottomPanelController::shown() const {
    // Asks about the state on animator layer 0; without an animator the panel counts as not shown.
    return _animator && _animator->getCurrentAnimatorStateInfo(0).isName(SHOW);
}

void BottomPanelController::OnPinnableToggle(std::shared_ptr<const IPinnable> pinnedItem) {
    if (!pinnedItem) return;
    // Compares addresses, not contents: two records with equal data are still different items.
    // This branch leaves sp and selectedRoutes as they are.
    if (m_CurrentPinnable && pinnedItem.get() == m_CurrentPinnable.get()) {
        engine::Log::info("Toggling the same pinnable", this);
        m_CurrentPinnable = nullptr;
        setActive(_distanceWidget, false);
        setActive(_timeWidget, false);
        if (_animator) _animator->setTrigger(HIDE);
        return;
    }
    if (auto point = std::dynamic_pointer_cast<const Startingpoint>(pinnedItem)) {
        sp = point;
        selectedRoutes = container ? container->routesWithStartingpoint(*point) : std::vector<std::shared_ptr<RouteObject>>{};
        // Starts again at the first route, since an index left from another starting point could
        // lie beyond the new list.
        selectedIndex = 0;
        // A starting point whose id no route carries (an app without starting points) has
        // nothing to show.
        if (!selectedRoutes.empty()) populatePresentableDetails(selectedRoutes.front(), false);
        setActive(_selectionButons, selectedRoutes.size() > 1);
    } else {
        setActive(_selectionButons, false);
        // The map hands over a const item, while the panel needs the container's own mutable
        // record, so it is looked up by address.
        if (std::shared_ptr<IPresentable> presentable = presentableOf(pinnedItem.get())) {
            populatePresentableDetails(presentable, false);
        }
    }
    m_CurrentPinnable = std::move(pinnedItem);
    // Triggered only when the panel is not up yet; with the panel open, another marker just swaps
    // the contents.
    if (!shown() && _animator) _animator->setTrigger(SHOW);
}

std::shared_ptr<IPresentable> BottomPanelController::presentableOf(const IPinnable* pinnable) const {
    if (!container || !container->serverApp) return nullptr;
    for (RetailerHolder& retailer : container->getRetailers()) {
        // An aliasing shared_ptr: it points at the retailer but shares ownership of serverApp,
        // because the record lives inside the app record and has no owner of its own. Holding the
        // result keeps the whole app record alive.
        if (&retailer == pinnable) return std::shared_ptr<IPresentable>(container->serverApp, &retailer);
    }
    for (AppPoi& poi : container->getAppPois()) {
        if (&poi == pinnable) return std::shared_ptr<IPresentable>(container->serverApp, &poi);
    }
    return nullptr;
}

void BottomPanelController::selectNext() { select(1); }

void BottomPanelController::selectPrevious() { select(-1); }

void BottomPanelController::select(int step) {
    const int count = static_cast<int>(selectedRoutes.size());
    if (count == 0) return;
    // Adding count before the second remainder handles a negative first one: with 3 routes at
    // index 0, a step of -1 gives (-1 + 3) % 3 = 2, the last route.
    selectedIndex = ((selectedIndex + step) % count + count) % count;
    populatePresentableDetails(selectedRoutes[static_cast<std::size_t>(selectedIndex)], false);
}

void BottomPanelController::populatePresentableDetails(std::shared_ptr<IPresentable> presentable, bool omitWidgets) {
    if (!presentable) return;
    // Set only after the null test, so a call without a record leaves the flag untouched.
    initial = false;
    const std::string& title = presentable->GetTitle();
    const std::string& info = presentable->GetInfoText();
    setText(_title, title);
    setText(_body, StringExtensions::StripHtml(info));
    setText(_detailTitleText, title);
    // The detail text goes through the label's TextController when it has one and is set directly
    // otherwise. The overview body above gets the text with its HTML stripped, the detail view the
    // unstripped text.
    TextController* detailBody = _detailBodyText ? _detailBodyText->getComponent<TextController>() : nullptr;
    if (auto* retailer = dynamic_cast<RetailerHolder*>(presentable.get())) {
        // Only a retailer gets its address and city put ahead of the info text.
        const std::string text = retailer->retailer.address + "\n" + retailer->retailer.city + " \n\n" + info;
        if (detailBody) detailBody->SetText(text, true, false);
        else setText(_detailBodyText, text);
    } else if (detailBody) {
        detailBody->SetText(info, true, false);
    } else {
        setText(_detailBodyText, info);
    }
    showHeaderImage(*presentable);
    // Cleared here, before the branch, because showRoute and showPlace each add their own tap;
    // otherwise taps of earlier records would pile up.
    if (m_DetailButton) m_DetailButton->onClick.removeAllListeners();

    if (auto route = std::dynamic_pointer_cast<RouteObject>(presentable)) showRoute(route, omitWidgets);
    else showPlace(presentable);
}

void BottomPanelController::showHeaderImage(const IPresentable& presentable) {
    const QuonImage& image = presentable.GetHeaderImage();
    if (image.url.empty()) {
        engine::Log::warning("no headerimage", this);
        // Without this the previous record's picture would stay beside the new texts.
        if (routeRawImage && routeRawImage->texture()) routeRawImage->setTexture(nullptr);
        return;
    }
    engine::Log::warning(image.url, this);
    if (routeRawImage) RawImageExtensions::LoadImage(routeRawImage.get(), image.getFileLocation().string(), false, this);
}

void BottomPanelController::showRoute(const std::shared_ptr<RouteObject>& route, bool omitWidgets) {
    setActive(m_RetailerInteractivePanel, false);
    setActive(m_startPanel, false);
    setActive(m_downloadButton, true);
    setActive(m_claimButton, true);
    // The tap captures a copy of the reference and tests it when it runs, as the controller may be
    // gone by then.
    const engine::Ref<RouteDownloadController> download = routeDownloadController;
    if (m_DetailButton) m_DetailButton->onClick.addListener([download] {
        if (download) download->CheckRouteCachedState();
    });
    // The route goes to the download controller when there is one; the container's selection is
    // set directly only without it.
    if (routeDownloadController) routeDownloadController->setRouteObject(route);
    else if (container) container->SetSelectedRoute(route);
    // omitWidgets spares just the overview's widgets; the detail view's widgets below are set
    // either way.
    if (!omitWidgets) {
        setDistanceWidget(_distanceWidget, route->route.length);
        setTimeWidget(_timeWidget, _timeUnitText, route->route.duration);
    }
    setTimeWidget(_detailTimeWidget, _detailTimeUnitText, route->route.duration);
    setDistanceWidget(_detailDistanceWidget, route->route.length);
}

void BottomPanelController::showPlace(const std::shared_ptr<IPresentable>& presentable) {
    if (auto retailer = std::dynamic_pointer_cast<RetailerHolder>(presentable)) {
        setActive(m_RetailerInteractivePanel, true);
        engine::Application* application = &engine().application();
        // Phone link and directions are built now and captured as text, so these two taps use the
        // values from the time of filling. The website tap holds the record instead and reads it
        // when tapped.
        const std::string phone = phoneLink(retailer->retailer.phone);
        replaceTap(m_CallButton, [application, phone] { application->openURL(phone); });
        const engine::Ref<BottomPanelController> self(this);
        replaceTap(m_WebsiteButton, [self, retailer] {
            if (self) self->openWebsite(retailer);
        });
        // The template is only known at run time, hence fmt::runtime; fmt throws if it is
        // malformed. The invariant culture keeps a decimal point in the coordinates, where a local
        // format might write a comma and break the link.
        const std::string directions = fmt::format(fmt::runtime(m_MapsTemplate),
                                                   engine::Culture::invariant().formatNumber(retailer->retailer.latitude),
                                                   engine::Culture::invariant().formatNumber(retailer->retailer.longitude));
        replaceTap(m_RouteButton, [application, directions] { application->openURL(directions); });
    } else {
        setActive(m_RetailerInteractivePanel, false);
    }
    // A place has no duration or length, so widgets left from a route are hidden, along with the
    // download and claim buttons.
    setActive(_detailTimeWidget, false);
    setActive(_detailDistanceWidget, false);
    setActive(m_downloadButton, false);
    setActive(m_claimButton, false);
    setActive(m_startPanel, false);
    const engine::Ref<RouteDetailPanelController> details = m_RouteDetailPanelController;
    if (m_DetailButton) m_DetailButton->onClick.addListener([details] {
        if (details) details->OnShowRoute();
    });
}

void BottomPanelController::openWebsite(const std::shared_ptr<RetailerHolder>& retailer) {
    // The record keeps the prefixed address, so a second tap opens the same one.
    retailer->retailer.website = websiteOf(retailer->retailer.website);
    const std::string& website = retailer->retailer.website;
    // Needed even after the prefixing: an address that has "http" somewhere but another scheme
    // passes websiteOf unchanged and is stopped here.
    if (!isWebUrl(website)) {
        engine::Log::warning("Not a web address, not opened: " + website, this);
        return;
    }
    engine().application().openURL(website);
}

void BottomPanelController::OnStartRoute() {
    // Also lets go of the starting point, which CloseIfOpen keeps. Both do nothing unless the
    // animator is in the shown state, so no stray hide trigger is set.
    if (shown()) hide(true);
}

void BottomPanelController::CloseIfOpen() {
    if (shown()) hide(false);
}

void BottomPanelController::hide(bool clearStartingpoint) {
    // Forgetting the item makes the next tap on the same marker open the panel again instead of
    // counting as a second tap.
    m_CurrentPinnable = nullptr;
    if (clearStartingpoint) sp = nullptr;
    setActive(_distanceWidget, false);
    setActive(_timeWidget, false);
    if (_animator) _animator->setTrigger(HIDE);
}
