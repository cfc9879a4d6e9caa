/*
 * Lists the retailers nearest first, two to a row, and fills one shared detail view from the slot
 * that is clicked. Initialize rebuilds the rows and links each filled slot to showDetail, which
 * rewires the discount, call, website and route buttons to that retailer. The listeners hold the
 * retailer by shared pointer and the controller by a reference they test, so a click after the
 * controller is gone does nothing. The colour setters found in the rows are kept for later colour
 * changes.
 */
#include "app/screens/retailers/RetailerController.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/route/records/RecordFiles.h"
#include "app/screens/retailers/RetailerDuoPanel.h"
#include "app/shared/RawImageExtensions.h"
#include "app/shared/WebMapUrls.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/l10n/Localization.h"
#include "platform/map/LocationProviders.h"

RetailerController::RetailerController()
    : m_MapsTemplate(WebMapUrls::baseUrl() + std::string(WebMapUrls::DIRECTIONS_FORMAT)) {}

void RetailerController::Initialize(const std::string& query) {
    if (parentTransform) {
        for (engine::Transform* child : parentTransform->transform().children()) {
            // The old row is hidden first, so it is out of sight whenever its destruction takes
            // effect.
            child->gameObject().setActive(false);
            engine().destroy(&child->gameObject());
        }
    }
    // These lists refer to the rows just removed, so they are emptied before the check below can
    // return.
    imageColorSetters.clear();
    textColorSetters.clear();
    m_Listed.clear();
    if (!container || !retailerDuoPanel || !parentTransform) return;

    // References into the app record, each keeping the record alive; the record's own
    // order is left as received.
    const std::shared_ptr<QuonApp>& app = container->serverApp;
    std::vector<std::shared_ptr<RetailerHolder>> sorted;
    for (RetailerHolder& holder : app->retailers) sorted.emplace_back(app, &holder);
    const platform::Location& here = platform::LocationProviders::defaultProvider().currentLocation();
    // Equal distances keep the order received: 300, 120 and 300 metres give 120 first, then the
    // two at 300 as they came.
    std::stable_sort(sorted.begin(), sorted.end(), [&here](const auto& a, const auto& b) {
        return a->MetersFromLocation(here) < b->MetersFromLocation(here);
    });
    const bool all = query.empty() || query == ALL_RETAILERS;
    for (auto& holder : sorted) {
        // The query may stand anywhere in the subtype and its case matters: "food" matches
        // "food,drink" but not "Food". Matches are moved out, so the sorted list is spent after
        // this loop.
        if (all || holder->retailer.subtype.find(query) != std::string::npos) m_Listed.push_back(std::move(holder));
    }

    const std::string color = ScreenColors::colorText(container->defaultColor);
    // Five retailers give three rows, starting at 0, 2 and 4. In the last row slot 1 would be
    // index 5, past the end, so it gets null.
    for (std::size_t i = 0; i < m_Listed.size(); i += 2) {
        engine::GameObject* row = engine().instantiate(*retailerDuoPanel, &parentTransform->transform(), false);
        row->setActive(true);
        ScreenColors::collect(*row, imageColorSetters, textColorSetters, color);
        auto* panel = row->getComponent<RetailerDuoPanel>();
        if (!panel) continue;
        for (std::size_t slot = 0; slot < 2; ++slot) {
            std::shared_ptr<RetailerHolder> rh = i + slot < m_Listed.size() ? m_Listed[i + slot] : nullptr;
            // An empty slot is passed on too, as null; only a filled slot with a button gets a
            // listener.
            panel->populate(static_cast<int>(slot), rh);
            if (!rh || !panel->rhButtons[slot]) continue;
            const engine::Ref<RetailerController> self(this);
            // The listener keeps the image, not its texture, so a click uses whatever picture the
            // row shows by then.
            const engine::Ref<engine::RawImage> slotImage = panel->rhImages[slot];
            panel->rhButtons[slot]->onClick.addListener([self, rh, slotImage] {
                if (self) self->showDetail(rh, slotImage);
            });
        }
    }
}

void RetailerController::showDetail(std::shared_ptr<RetailerHolder> rh, const engine::Ref<engine::RawImage>& slotImage) {
    if (m_Dropdown) m_Dropdown->CloseIfOpen();
    const engine::Ref<RetailerController> self(this);
    if (m_DiscountButton) {
        // The detail buttons serve all retailers in turn. Without this, a click would also run the
        // listeners of those shown before.
        m_DiscountButton->onClick.removeAllListeners();
        // The button is shown only if the discount has text.
        m_DiscountButton->gameObject()->setActive(!rh->discount.discount.info.empty());
        m_DiscountButton->onClick.addListener([self, rh] {
            if (self) self->OnDiscountClick(rh);
        });
        setDiscountLabel("view_discount");
    }
    // The same texture as the row's: shared, so whichever lets go first leaves it to the other.
    if (detailImage) detailImage->setTexture(slotImage ? slotImage->texture() : nullptr);
    if (detailTitle) detailTitle->setText(rh->retailer.name);
    if (m_DetailTextController) {
        const Retailer& r = rh->retailer;
        m_DetailTextController->SetText(r.address + "\n" + r.city + " \n\n" + r.info, false, false);
    }
    if (callButton) {
        callButton->onClick.removeAllListeners();
        callButton->onClick.addListener([self, rh] {
            if (self) self->open("tel://" + rh->retailer.phone);
        });
    }
    if (websiteButton) {
        websiteButton->onClick.removeAllListeners();
        websiteButton->onClick.addListener([self, rh] {
            if (!self) return;
            // This refers to the record itself, so an added prefix stays there and the next click
            // finds "http" already present.
            std::string& website = rh->retailer.website;
            if (website.find("http") == std::string::npos) website = "http://" + website;
            self->open(website);
        });
    }
    if (routeButton) {
        routeButton->onClick.removeAllListeners();
        routeButton->onClick.addListener([self, rh] {
            if (!self) return;
            const std::string link = self->directionsLink(*rh);
            if (!link.empty()) self->open(link);
        });
    }
}

// The template is formatted at run time, so a malformed one throws. The error is logged and an
// empty link returned, which the route button takes as nothing to open.
std::string RetailerController::directionsLink(const RetailerHolder& rh) const {
    try {
        return WebMapUrls::formatCoordinates(m_MapsTemplate, rh.retailer.latitude, rh.retailer.longitude);
    } catch (const fmt::format_error& e) {
        engine::Log::error(std::string("The directions link template does not format: ") + e.what(), this);
        return {};
    }
}

void RetailerController::open(const std::string& url) { engine().application().openURL(url); }

void RetailerController::setDiscountLabel(const std::string& term) {
    if (!m_DiscountButton) return;
    if (auto* label = m_DiscountButton->gameObject()->getComponentInChildren<engine::TextLabel>(true)) {
        label->setText(platform::Localization::translate(term));
    }
}

void RetailerController::showRetailer(const RetailerHolder& rh) {
    if (detailTitle) detailTitle->setText(rh.retailer.name);
    if (m_DetailTextController) m_DetailTextController->SetText(rh.retailer.info, false, false);
}

// Opens the discount text and turns the same button into its close button. Closing restores the
// retailer's title and info and puts this method back as the listener, so clicks alternate between
// the two.
void RetailerController::OnDiscountClick(std::shared_ptr<RetailerHolder> rhs) {
    if (!rhs) return;
    const Discount& discount = rhs->discount.discount;
    if (m_DetailTextController) m_DetailTextController->SetText(discount.info, false, false);
    if (detailTitle) detailTitle->setText(discount.title);
    setDiscountLabel("close_discount");
    const engine::Ref<RetailerController> self(this);
    if (m_DiscountButton) {
        m_DiscountButton->onClick.removeAllListeners();
        m_DiscountButton->onClick.addListener([self, rhs] {
            if (!self) return;
            self->showRetailer(*rhs);
            self->setDiscountLabel("view_discount");
            if (!self->m_DiscountButton) return;
            self->m_DiscountButton->onClick.removeAllListeners();
            self->m_DiscountButton->onClick.addListener([self, rhs] {
                if (self) self->OnDiscountClick(rhs);
            });
        });
    }
    const std::string& image = rhs->discount.image.url;
    // The picture is read from the device only; if it is not there, the detail image keeps what it
    // showed.
    if (!image.empty() && RecordFiles::isPresent(image)) {
        RawImageExtensions::LoadImage(detailImage.get(), RecordFiles::localFile(image).string(), false, this);
    } else {
        engine::Log::error("The discount of " + rhs->retailer.name + " has no image on the device", this);
    }
}

// Reaches the rows of the latest Initialize only; rows built later start in the default colour
// again.
void RetailerController::OnChangeColor(const std::string& color) { ScreenColors::apply(imageColorSetters, textColorSetters, color); }
