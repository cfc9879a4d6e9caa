#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
    std::string context;  // name of the context object, empty when none was given
};

// The engine log. Lines go to stderr (unless echo is off) and are kept in memory so tests
// can assert on the exact texts the system logs. One log per process, as on a device.
class Log {
public:
    static void info(std::string_view message, const Object* context = nullptr);
    static void warning(std::string_view message, const Object* context = nullptr);
    static void error(std::string_view message, const Object* context = nullptr);
    static void write(LogLevel level, std::string_view message, const Object* context = nullptr);

    static std::vector<LogEntry> captured();
    static void clearCaptured();
    // True when some captured line of that level contains the text.
    static bool contains(std::string_view text, LogLevel level);
    static bool contains(std::string_view text);
    static void setEcho(bool echo);
    static void setMinimumEchoLevel(LogLevel level);
};

}  // namespace engine
