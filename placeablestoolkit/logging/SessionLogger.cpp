/*
 * Stamps each message with time and tag, then sends it to the engine log and, once a logger
 * component has been constructed, to one in-memory log shared by the whole process.
 */
#include "placeablestoolkit/logging/SessionLogger.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/culture/DateTimeText.h"

namespace RerivavOveda::PlaceablesToolkit {

namespace {
std::shared_ptr<DebugLog>& current() {
    static std::shared_ptr<DebugLog> log;
    return log;
}
}  // namespace

SessionLogger::SessionLogger() { current() = std::make_shared<DebugLog>(); }

// A copied component also starts an empty log, replacing the shared one; whoever still holds the
// old pointer keeps the old lines.
SessionLogger::SessionLogger(const SessionLogger& other) : engine::ComponentOf<SessionLogger>(other) {
    current() = std::make_shared<DebugLog>();
}

const std::shared_ptr<DebugLog>& SessionLogger::debugLog() { return current(); }

std::string SessionLogger::format(std::string_view tag, std::string_view message) {
    return fmt::format("[{0}][{1}] {2}", engine::DateTimeText::localNowText(), tag, message);
}

void SessionLogger::LogInfo(std::string_view tag, std::string_view message) {
    std::string line = format(tag, message);
    // Null until the first logger exists; such early lines reach only the engine log.
    if (current()) current()->m_LogItems.push_back(line);
    engine::Log::info(line);
}

void SessionLogger::LogWarning(std::string_view tag, std::string_view message) {
    std::string line = format(tag, message);
    if (current()) current()->m_LogItems.push_back(line);
    engine::Log::warning(line);
}

}  // namespace RerivavOveda::PlaceablesToolkit
