#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "placeablestoolkit/logging/DebugLog.h"

namespace RerivavOveda::PlaceablesToolkit {

// The toolkit's logger. Each line is "[<local date-time>][<tag>] <message>", the date-time
// in the current culture's default text; it goes to the engine's information or warning
// log and, once a logger component has been created, also to that logger's DebugLog.
class SessionLogger : public engine::ComponentOf<SessionLogger> {
public:
    SessionLogger();
    SessionLogger(const SessionLogger& other);

    static void LogInfo(std::string_view tag, std::string_view message);
    static void LogWarning(std::string_view tag, std::string_view message);

    // The log the lines are kept in; none before the first logger component.
    static const std::shared_ptr<DebugLog>& debugLog();

private:
    static std::string format(std::string_view tag, std::string_view message);
};

}  // namespace RerivavOveda::PlaceablesToolkit
