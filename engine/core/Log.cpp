/*
 * Writes log lines to stderr and keeps every entry in memory for captured() and contains(). The
 * level shortcuts all go through write(), which shares one process-wide state with the echo
 * settings. Those settings affect stderr alone; an entry that is not echoed is still kept.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Object.h"

namespace engine {
namespace {

struct LogState {
    std::vector<LogEntry> entries;
    bool echo = true;
    LogLevel minimumEcho = LogLevel::Info;
};

// Built on first use, so logging also works from static initialisers in other files.
LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::info(std::string_view message, const Object* context) { write(LogLevel::Info, message, context); }
void Log::warning(std::string_view message, const Object* context) { write(LogLevel::Warning, message, context); }
void Log::error(std::string_view message, const Object* context) { write(LogLevel::Error, message, context); }

void Log::write(LogLevel level, std::string_view message, const Object* context) {
    // Copying gives fprintf the terminated strings that a string_view does not promise, and lets
    // the entry outlive the context object.
    LogEntry entry{level, std::string(message), context ? context->name() : std::string()};
    auto& s = state();
    // Relies on the enumerators rising in severity: with a minimum of Warning, Info lines are not
    // echoed.
    if (s.echo && level >= s.minimumEcho) {
        if (entry.context.empty()) {
            std::fprintf(stderr, "[%s] %s\n", levelName(level), entry.message.c_str());
        } else {
            std::fprintf(stderr, "[%s] %s (%s)\n", levelName(level), entry.message.c_str(), entry.context.c_str());
        }
    }
    s.entries.push_back(std::move(entry));
}

std::vector<LogEntry> Log::captured() { return state().entries; }
void Log::clearCaptured() { state().entries.clear(); }

bool Log::contains(std::string_view text, LogLevel level) {
    for (const auto& e : state().entries) {
        // An empty text matches any entry of the level.
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    }
    return false;
}

bool Log::contains(std::string_view text) {
    for (const auto& e : state().entries) {
        if (e.message.find(text) != std::string::npos) return true;
    }
    return false;
}

void Log::setEcho(bool echo) { state().echo = echo; }
void Log::setMinimumEchoLevel(LogLevel level) { state().minimumEcho = level; }

}  // namespace engine
