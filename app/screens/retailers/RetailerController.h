#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/route/records/RetailerHolder.h"
#include "app/screens/navigation/DropdownController.h"
#include "app/shared/ScreenColors.h"
#include "app/shared/TextController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

// The retailers screen: the container's retailers two to a row, nearest first, all or those
// of one category; a slot's button fills the detail panel (text, picture, call, website,
// directions) and the discount button flips the panel between retailer and discount.
//
// The screen sorts its own list of the retailers, never the app record's (the map and the
// route list hold those records). Directions carry the coordinates in the invariant form.
// Links go to the system's URL opener, which opens only http, https and tel.
class RetailerController : public engine::ComponentOf<RetailerController> {
public:
    static constexpr const char* ALL_RETAILERS = "all_retailers";

    // Set in the scene.
    std::shared_ptr<QuonContainer> container;
    engine::Ref<engine::GameObject> retailerDuoPanel;
    engine::Ref<engine::RectTransform> parentTransform;
    engine::Ref<engine::RawImage> detailImage;
    engine::Ref<engine::TextLabel> detailTitle;
    engine::Ref<TextController> m_DetailTextController;
    engine::Ref<engine::Button> callButton;
    engine::Ref<engine::Button> websiteButton;
    engine::Ref<engine::Button> routeButton;
    // {0} = latitude, {1} = longitude.
    std::string m_MapsTemplate;
    // Empty until a list is built. Not emptied when the screen starts: the menu entry shows
    // the screen and builds its list in one go, before the screen's first frame.
    ScreenColors::ImageSetters imageColorSetters;
    ScreenColors::TextSetters textColorSetters;
    engine::Ref<engine::Button> m_DiscountButton;
    // The category drop-down, closed when a detail opens.
    engine::Ref<DropdownController> m_Dropdown;

    RetailerController();

    // Rebuilds the list: "" or "all_retailers" lists all, another text the retailers whose
    // categories contain it (case-sensitive).
    void Initialize(const std::string& query);
    void OnDiscountClick(std::shared_ptr<RetailerHolder> rhs);
    void OnChangeColor(const std::string& color);
    void OnBackToMenu() {}

    // The retailers as the list shows them, nearest first (after the last Initialize).
    const std::vector<std::shared_ptr<RetailerHolder>>& listed() const { return m_Listed; }
    std::string directionsLink(const RetailerHolder& rh) const;

private:
    // Fills the detail panel with the retailer shown in a row's slot.
    void showDetail(std::shared_ptr<RetailerHolder> rh, const engine::Ref<engine::RawImage>& slotImage);
    void showRetailer(const RetailerHolder& rh);
    void setDiscountLabel(const std::string& term);
    void open(const std::string& url);

    std::vector<std::shared_ptr<RetailerHolder>> m_Listed;
};
