#pragma once

#include <memory>
#include <string>

#include "tools/quon/QuonSession.h"

class RouteDownloadController;
class RouteObject;

namespace quoncli {

// The map screen's route detail panel of a started session, as the route commands drive it:
// a route shown as its detail button shows it, taps on the panel's buttons, and the popups
// answered by the session's presenter.
class RouteScreen {
public:
    // A started session with the map screen open; none (the reason printed, *status set)
    // when the start-up or the screen did not come.
    static std::unique_ptr<RouteScreen> open(int* status);

    QuonSession& session() { return *session_; }
    RouteDownloadController& panel() { return *panel_; }
    // The app's route of that id, fetched into the panel as its detail button does; none,
    // with the reason printed, when the app has no such route.
    std::shared_ptr<RouteObject> show(int routeId);
    // Runs until no dialog of the popup service is open, each answered as it comes; false
    // when time ran out.
    bool settle();
    // Whether the panel shows that part now.
    bool startShown() const;
    bool couponShown() const;

private:
    std::unique_ptr<QuonSession> session_;
    RouteDownloadController* panel_ = nullptr;
};

}  // namespace quoncli
