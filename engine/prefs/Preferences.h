#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Engine;

// The engine's durable key-value store: text and integer values in one SQLite table,
// prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value), kind 'text' or 'int'.
// Every setter is its own transaction in WAL mode with synchronous=NORMAL (FULL where the
// file system gives no write-ahead log), so a write that returned true survives a killed
// process; only a power loss may drop the last writes, never corrupt the file. Kinds are
// distinct: reading a text entry as an integer (or the other way round) gives the default,
// as the device store does.
//
// A file that is not a sound database is never repaired, deleted or overwritten: opening
// fails, lastError() says why, one error line goes to the log, and every operation then
// returns its default (setters return false). One object is used from one thread; other
// processes may share the file (they wait on each other's locks for a while).
class Preferences {
public:
    explicit Preferences(std::filesystem::path dbFile);
    // The store of the engine's device (<device>/prefs.db), opened on first use and kept
    // for the engine's life; current() is that of Engine::current().
    static Preferences& of(Engine& engine);
    static Preferences& current();

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool isOpen() const;
    std::string lastError() const;
    const std::filesystem::path& file() const;

    std::string getString(const std::string& key, const std::string& defaultValue = "");
    bool setString(const std::string& key, const std::string& value);
    int getInt(const std::string& key, int defaultValue = 0);
    bool setInt(const std::string& key, int value);
    bool hasKey(const std::string& key);
    bool deleteKey(const std::string& key);
    bool deleteAll();

private:
    struct Store;
    void reportFailure(const char* what);

    std::filesystem::path file_;
    std::unique_ptr<Store> store_;
    std::string lastError_;
};

}  // namespace engine
