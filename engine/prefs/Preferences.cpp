#include "engine/prefs/Preferences.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* LOG_TAG = "[Preferences] ";
// How long one process waits for another one's write lock before the call fails.
constexpr int BUSY_TIMEOUT_MS = 5000;

constexpr const char* KIND_TEXT = "text";
constexpr const char* KIND_INT = "int";

// A prepared statement that is reset and cleared after each use, so no bound text outlives
// the call that bound it.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    int prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr); }
    sqlite3_stmt* get() const { return stmt_; }

    void bindText(int index, const std::string& text) {
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }

    void done() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement's steps until it is done; for statements whose rows do not matter.
int runToEnd(Statement& statement) {
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    statement.done();
    return rc;
}

// Closes the connection after the statements (declared after it) are finalised.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db); }
};

}  // namespace

struct Preferences::Store {
    Connection connection;
    sqlite3*& db = connection.db;
    Statement select;
    Statement exists;
    Statement upsert;
    Statement remove;
    Statement removeAll;

    std::string open(const std::filesystem::path& file);
    std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // Runs one pragma or statement text and hands back the first column of its first row.
    int single(const char* sql, std::string* firstValue) {
        Statement statement;
        int rc = statement.prepare(db, sql);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(statement.get());
        if (rc == SQLITE_ROW) {
            if (firstValue) {
                const unsigned char* text = sqlite3_column_text(statement.get(), 0);
                *firstValue = text ? reinterpret_cast<const char*>(text) : "";
            }
            while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            }
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
};

// Opens the file and prepares the statements; an empty result means success.
std::string Preferences::Store::open(const std::filesystem::path& file) {
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return error();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);

    // Read-only look before anything is written, so a damaged file is left as it is.
    std::string check;
    if (single("PRAGMA quick_check", &check) != SQLITE_OK) return error();
    if (check != "ok") return "the integrity check reports: " + check;

    std::string journal;
    if (single("PRAGMA journal_mode=WAL", &journal) != SQLITE_OK) return error();
    // With the write-ahead log, NORMAL keeps every committed write across a killed process
    // (the log is in the OS before the call returns) and skips the disk sync per write, which
    // otherwise holds the main thread ~1.5 ms per stored reply or stamp. Only a power loss can
    // drop the last writes, never corrupt the file. Without the log, FULL is needed for that.
    const bool wal = journal == "wal";
    if (!wal) {
        Log::warning(std::string(LOG_TAG) + "No write-ahead log for " + file.string() + " (journal mode " + journal + ")");
    }
    if (single(wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr) != SQLITE_OK ||
        single("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)", nullptr) != SQLITE_OK) {
        return error();
    }
    if (select.prepare(db, "SELECT kind, value FROM prefs WHERE key = ?1") != SQLITE_OK ||
        exists.prepare(db, "SELECT 1 FROM prefs WHERE key = ?1") != SQLITE_OK ||
        upsert.prepare(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value") != SQLITE_OK ||
        remove.prepare(db, "DELETE FROM prefs WHERE key = ?1") != SQLITE_OK ||
        removeAll.prepare(db, "DELETE FROM prefs") != SQLITE_OK) {
        return error();
    }
    return {};
}

Preferences::Preferences(std::filesystem::path dbFile) : file_(std::move(dbFile)) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::string why;
    if (std::filesystem::is_directory(file_, ec)) {
        why = "it is a directory";
    } else {
        store_ = std::make_unique<Store>();
        why = store_->open(file_);
    }
    if (!why.empty()) {
        store_.reset();
        lastError_ = "Cannot open the preference database " + file_.string() + ": " + why;
        Log::error(LOG_TAG + lastError_);
    }
}

Preferences::~Preferences() = default;

bool Preferences::isOpen() const { return store_ != nullptr; }
std::string Preferences::lastError() const { return lastError_; }
const std::filesystem::path& Preferences::file() const { return file_; }

// Keys are request URLs that may carry access tokens, so failures never log the key.
void Preferences::reportFailure(const char* what) {
    lastError_ = std::string(what) + " failed: " + store_->error();
    Log::error(LOG_TAG + lastError_);
}

std::string Preferences::getString(const std::string& key, const std::string& defaultValue) {
    if (!store_) return defaultValue;
    auto& st = store_->select;
    st.bindText(1, key);
    std::string result = defaultValue;
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* kind = sqlite3_column_text(st.get(), 0);
        if (kind && std::string_view(reinterpret_cast<const char*>(kind)) == KIND_TEXT) {
            const unsigned char* text = sqlite3_column_text(st.get(), 1);
            int bytes = sqlite3_column_bytes(st.get(), 1);
            result = text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)) : std::string();
        }
    } else if (rc != SQLITE_DONE) {
        reportFailure("Reading a text value");
    }
    st.done();
    return result;
}

int Preferences::getInt(const std::string& key, int defaultValue) {
    if (!store_) return defaultValue;
    auto& st = store_->select;
    st.bindText(1, key);
    int result = defaultValue;
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* kind = sqlite3_column_text(st.get(), 0);
        if (kind && std::string_view(reinterpret_cast<const char*>(kind)) == KIND_INT &&
            sqlite3_column_type(st.get(), 1) == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st.get(), 1);
            if (v >= INT_MIN && v <= INT_MAX) result = static_cast<int>(v);
        }
    } else if (rc != SQLITE_DONE) {
        reportFailure("Reading an integer value");
    }
    st.done();
    return result;
}

bool Preferences::setString(const std::string& key, const std::string& value) {
    if (!store_) return false;
    auto& st = store_->upsert;
    st.bindText(1, key);
    sqlite3_bind_text(st.get(), 2, KIND_TEXT, -1, SQLITE_STATIC);
    st.bindText(3, value);
    if (runToEnd(st) != SQLITE_DONE) {
        reportFailure("Writing a text value");
        return false;
    }
    return true;
}

bool Preferences::setInt(const std::string& key, int value) {
    if (!store_) return false;
    auto& st = store_->upsert;
    st.bindText(1, key);
    sqlite3_bind_text(st.get(), 2, KIND_INT, -1, SQLITE_STATIC);
    sqlite3_bind_int(st.get(), 3, value);
    if (runToEnd(st) != SQLITE_DONE) {
        reportFailure("Writing an integer value");
        return false;
    }
    return true;
}

bool Preferences::hasKey(const std::string& key) {
    if (!store_) return false;
    auto& st = store_->exists;
    st.bindText(1, key);
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) reportFailure("Looking up a key");
    st.done();
    return rc == SQLITE_ROW;
}

bool Preferences::deleteKey(const std::string& key) {
    if (!store_) return false;
    auto& st = store_->remove;
    st.bindText(1, key);
    if (runToEnd(st) != SQLITE_DONE) {
        reportFailure("Deleting a key");
        return false;
    }
    return true;
}

bool Preferences::deleteAll() {
    if (!store_) return false;
    if (runToEnd(store_->removeAll) != SQLITE_DONE) {
        reportFailure("Deleting all keys");
        return false;
    }
    return true;
}

Preferences& Preferences::of(Engine& engine) {
    if (auto* existing = engine.findService<Preferences>()) return *existing;
    return engine.addService(std::make_shared<Preferences>(engine.application().preferencesFile()));
}

Preferences& Preferences::current() { return of(*Engine::current()); }

}  // namespace engine
