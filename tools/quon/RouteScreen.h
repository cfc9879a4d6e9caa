#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/quon/QuonSession.h"

class BottomPanelController;
class RouteDownloadController;
class RouteObject;

namespace quoncli {

// The map screen's route panels of a started session, as the route commands drive them: a
// route shown in the bottom panel as a tap shows it, its detail button, taps on the detail
// panel's buttons, and the popups answered by the session's presenter.
class RouteScreen {
public:
    // A started session with the map screen open; none (the reason printed, *status set)
    // when the start-up or the screen did not come.
    static std::unique_ptr<RouteScreen> open(int* status);
    // The same on a session the caller keeps; none, with the reason, without the screen.
    static std::unique_ptr<RouteScreen> on(QuonSession& session, std::string* reason);

    QuonSession& session() { return *session_; }
    RouteDownloadController& panel() { return *panel_; }
    BottomPanelController& bottomPanel() { return *bottom_; }
    // The app's route of that id in the bottom panel, its detail button pressed (the route's
    // cached state fetched); none, with the reason printed, when the app has no such route.
    std::shared_ptr<RouteObject> show(int routeId);
    // The shown route's download through the detail panel's download button: the login
    // question, the acquisition, the mobile-data and size questions and the progress, each
    // a popup answered at the terminal (yes to all with yes). False with the reason when the
    // route is not on the device afterwards.
    bool download(const std::shared_ptr<RouteObject>& route, bool yes, std::string* reason);
    // Runs until no dialog of the popup service is open, each answered as it comes; false
    // when time ran out.
    bool settle();
    // Whether the panel shows that part now.
    bool startShown() const;
    bool couponShown() const;

private:
    bool find();

    std::unique_ptr<QuonSession> owned_;
    QuonSession* session_ = nullptr;
    RouteDownloadController* panel_ = nullptr;
    BottomPanelController* bottom_ = nullptr;
};

}  // namespace quoncli
