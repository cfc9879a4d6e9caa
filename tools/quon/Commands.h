#pragma once

#include <memory>
#include <memory>
#include <optional>
#include <string>

#include "platform/map/GeoCoordinate.h"

class QuonContainer;
class RouteObject;

namespace quoncli {

class QuonSession;

// Exit statuses of every command.
enum ExitStatus : int {
    EXIT_OK = 0,
    EXIT_FAILURE_ = 1,
    EXIT_USAGE = 2,
    EXIT_WAITING_FOR_NETWORK = 3,
};

// The commands over one run of the app each. They print what the screens would show on
// standard output, questions, progress and reasons on standard error, and return the exit
// status.
class Commands {
public:
    static int start(const std::optional<platform::GeoCoordinate>& location, bool json);
    static int download(int routeId, bool yes);
    static int resetPassword(const std::string& email);

    // The steps the demo shares. Each needs a loaded session and says why it failed.
    static bool loginWith(QuonSession& session, const std::string& email, const std::string& password,
                          std::string* reason);
    static bool downloadRoute(QuonSession& session, int routeId, bool yes, std::string* reason);

    // A session whose start-up has completed; none, with the reason printed and *status
    // set to the exit status, when it did not.
    static std::unique_ptr<QuonSession> openSession(int* status);

    // A session whose start-up has completed, for commands in files of their own; none
    // (said why on standard error) with the exit status in *status when it did not.
    static std::unique_ptr<QuonSession> openedSession(int* status);
    // The app's route of that id; none when there is no such route.
    static std::shared_ptr<RouteObject> routeById(QuonContainer& container, int routeId);
    // The app's route of that id when it is on the device; none (said why on standard
    // error) when it is not one of the app's routes or not downloaded.
    static std::shared_ptr<RouteObject> downloadedRoute(QuonSession& session, int routeId);

    // "lat,lng" in degrees; nothing when it is not that.
    static std::optional<platform::GeoCoordinate> parseLocation(const std::string& text);
};

}  // namespace quoncli
