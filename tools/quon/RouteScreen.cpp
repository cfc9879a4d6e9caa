/*
 * Drives the app's map screen from the command line by working its own widgets and reading the
 * outcome back from them. open() and on() differ in who owns the session; both rely on find() to
 * set the two panel pointers, which the other methods use unchecked. show() puts a route in the
 * panels and download() works on the route shown there, so show() comes first. Both let settle()
 * run the engine until the popups are gone.
 */
#include "tools/quon/RouteScreen.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "app/route/providers/RouteProviderFactory.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/RouteObject.h"
#include "app/scenes/BottomPanelLayer.h"
#include "app/scenes/RouteDetailLayer.h"
#include "app/screens/routes/BottomPanelController.h"
#include "app/screens/routes/RouteDownloadController.h"
#include "app/shared/PopupController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tools/quon/Commands.h"
#include "tools/quon/PopupPresenter.h"
#include "tools/quon/Terminal.h"

namespace quoncli {

std::unique_ptr<RouteScreen> RouteScreen::open(int* status) {
    auto screen = std::make_unique<RouteScreen>();
    screen->owned_ = Commands::openSession(status);
    if (!screen->owned_) return nullptr;
    // owned_ keeps the session alive as long as the screen, and session_ points to it, so the
    // other methods work the same for a session of either origin.
    screen->session_ = screen->owned_.get();
    if (!screen->find()) {
        fmt::print(stderr, "quon: the map screen did not open\n");
        if (status) *status = EXIT_FAILURE_;
        return nullptr;
    }
    return screen;
}

// owned_ stays empty here, so the caller's session has to outlive the returned screen.
std::unique_ptr<RouteScreen> RouteScreen::on(QuonSession& session, std::string* reason) {
    auto screen = std::make_unique<RouteScreen>();
    screen->session_ = &session;
    if (screen->find()) return screen;
    if (reason) *reason = "the map screen did not open";
    return nullptr;
}

bool RouteScreen::find() {
    engine::Engine& engine = session_->engine();
    // Both panels are looked up afresh on each pass, and the result goes straight into the
    // members. When time runs out, one of them may be set and the other null, hence the test of
    // both below.
    session_->runUntil([&] {
        engine::GameObject* detail = engine.find(std::string(RouteDetailLayer::PANEL));
        engine::GameObject* bottom = engine.find(std::string(BottomPanelLayer::PANEL));
        panel_ = detail ? detail->getComponent<RouteDownloadController>() : nullptr;
        bottom_ = bottom ? bottom->getComponent<BottomPanelController>() : nullptr;
        return panel_ != nullptr && bottom_ != nullptr;
    });
    return panel_ != nullptr && bottom_ != nullptr;
}

std::shared_ptr<RouteObject> RouteScreen::show(int routeId) {
    std::shared_ptr<RouteObject> route = Commands::routeById(session_->container(), routeId);
    if (!route) {
        fmt::print(stderr, "quon: route {} is not one of the app's routes\n", routeId);
        return nullptr;
    }
    bottom_->populatePresentableDetails(route, false);
    if (bottom_->m_DetailButton) bottom_->m_DetailButton->click();
    settle();
    return route;
}

bool RouteScreen::download(const std::shared_ptr<RouteObject>& route, bool yes, std::string* reason) {
    auto fail = [reason](std::string text) {
        if (reason) *reason = std::move(text);
        return false;
    };
    QuonContainer& container = session_->container();
    const auto network = session_->engine().application().internetReachability();
    RouteProviderFactory* factory = RouteProviderFactory::Instance.get();
    // Online means that the current provider is the very object the factory holds as its online
    // one. The cast makes both sides the same pointer type; a missing factory or provider counts
    // as offline.
    const bool online = factory && session_->provider() &&
                        session_->provider() == static_cast<IRouteProvider*>(factory->_onlineRouteProvider.get());
    // Reachable but started from stored copies: the panel would fetch from those.
    if (network != engine::NetworkReachability::NotReachable && !online) {
        return fail("no internet connection: a route downloads only online");
    }
    const bool accountsDisabled = container.serverApp->HasFeature(OptionalFeature::DISABLED_ACCOUNTS);
    const std::shared_ptr<User> user = container.u;
    const bool loggedIn = user && user->userid != 0;
    // Taken before the download, since acquiring the route on the way changes the answer: the
    // "acquired" line at the end needs to know how it was at the start.
    const bool owned = loggedIn && user->hasRoute(*route);
    if (accountsDisabled) fmt::print(stderr, "Accounts have been disabled, downloading without aquisition..\n");
    else if (owned) fmt::print(stderr, "User previously aquired route\n");

    // What the popups asked and were answered, and what they told.
    std::vector<std::pair<std::string, std::string>> answered;
    PopupPresenter& presenter = session_->presenter();
    auto before = presenter.onAnswered;
    // Records each popup's text and answer, then passes them on to the callback that was set
    // before. It refers to a local list, so the former callback has to be back in place before
    // this method returns.
    presenter.onAnswered = [&answered, before](const std::string& text, const std::string& answer) {
        answered.emplace_back(text, answer);
        if (before) before(text, answer);
    };
    presenter.assumeYes = yes;
    panel_->StartDownloadingRoute();
    settle();
    presenter.present();
    Terminal::progressDone();
    presenter.onAnswered = before;

    // The text has to match only at its start and an empty answer matches any: "Download grootte:
    // 12 MB" answered with "no" is found by the prefix "Download grootte: " and "no".
    auto saw = [&answered](std::string_view text, std::string_view answer) {
        for (const auto& [question, given] : answered) {
            if (question.rfind(text, 0) == 0 && (answer.empty() || given == answer)) return true;
        }
        return false;
    };
    // An answer other than yes or no marks a popup that only told something. It counts as a
    // failure once the more exact causes below are ruled out.
    const bool message = std::any_of(answered.begin(), answered.end(),
                                     [](const auto& a) { return a.second != "yes" && a.second != "no"; });
    // The order of these tests picks the reason given. Someone who is neither logged in nor
    // connected is told to log in first, unless accounts are disabled.
    if (!accountsDisabled && !loggedIn) return fail("log in first (quon login EMAIL)");
    if (network == engine::NetworkReachability::NotReachable) return fail("no internet connection: a route downloads only online");
    if (saw("Couldn't aquire route..", "")) return fail("Couldn't aquire route..");
    if (saw("Download grootte: ", "no")) return fail("download declined");
    // On mobile data the first question is whether to go on.
    if (network == engine::NetworkReachability::ViaCarrierDataNetwork && !answered.empty() && answered.front().second == "no") {
        return fail("download declined (mobile data)");
    }
    if (message) return fail("the download failed (see the log above)");
    // The start panel showing is taken as the sign that the download came to its end.
    if (!startShown()) return fail("the download did not end in time");
    // Not owned before and owned now means acquired on the way. container.u is read again here, so
    // that this tells the present state and not that of the earlier copy.
    if (!accountsDisabled && !owned && container.u && container.u->hasRoute(*route)) {
        fmt::print(stderr, "Route {} acquired for {}\n", route->id, container.u->email);
    }
    if (!route->isCached()) return fail("the download ended but the route is not complete on the device");
    return true;
}

bool RouteScreen::settle() {
    // A dialog may open on the frame its predecessor closes: look past that frame.
    int quiet = 0;
    return session_->runUntil([&quiet] {
        PopupController* popups = PopupController::instance.get();
        bool open = false;
        if (popups) {
            for (const auto* dialog : {&popups->DownloadProgressDialog, &popups->IndeterminateDialog,
                                       &popups->DismissableDialog, &popups->ConfirmCancelDialog, &popups->UserInputDialog}) {
                open = open || (*dialog && (*dialog)->activeInHierarchy());
            }
        }
        // An open dialog sets the count back to 0, so it takes three passes in a row without one
        // to reach 3 and end the wait. Without a popup service, no dialog counts as open.
        quiet = open ? 0 : quiet + 1;
        return quiet > 2;
    });
}

bool RouteScreen::startShown() const { return panel_->startPanel && panel_->startPanel->activeSelf(); }

bool RouteScreen::couponShown() const { return panel_->claimCouponButton && panel_->claimCouponButton->activeSelf(); }

}  // namespace quoncli
