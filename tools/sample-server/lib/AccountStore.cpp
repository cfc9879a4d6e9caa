/*
 * Keeps accounts, acquired routes, coupons and download counts behind one SQLite connection that
 * its callers share. open has to succeed first, because it creates the tables the other methods
 * query. After that a call takes the mutex, binds its values to a short-lived Statement, steps it
 * and copies the results out before the lock goes. login and registerAccount also go through
 * PasswordHasher, and run that slow step outside the lock.
 */
#include "tools/sample-server/lib/AccountStore.h"

#include <sqlite3.h>

#include "tools/sample-server/lib/PasswordHasher.h"

namespace sampleserver {
namespace {

// A prepared statement that finalises itself; values are bound by position.
class Statement {
public:
    // When preparing fails, stmt_ stays null; step() checks for that, so such a statement behaves
    // like a query without rows.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, while the column readers below count from 0.
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away before step() runs.
    // Returning *this lets binds chain on a temporary.
    Statement& bind(int index, const std::string& value) {
        sqlite3_bind_text(stmt_, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, int value) {
        sqlite3_bind_int(stmt_, index, value);
        return *this;
    }
    // True while a row is available.
    bool step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    int intAt(int column) { return sqlite3_column_int(stmt_, column); }
    // SQLite owns the column's text and drops it at the next step or finalise, so it is copied
    // into a string here. A NULL column reads as "".
    std::string textAt(int column) {
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs at each open. IF NOT EXISTS leaves the tables and rows of a kept file as they are, so a
// changed column here does not reach an existing database.
constexpr const char* SCHEMA = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  username TEXT NOT NULL DEFAULT '',
  social INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS acquisitions (
  user_id INTEGER NOT NULL REFERENCES users(id),
  route_id INTEGER NOT NULL,
  PRIMARY KEY (user_id, route_id));
CREATE TABLE IF NOT EXISTS coupons (
  code TEXT PRIMARY KEY,
  route_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS download_hits (
  route_id INTEGER PRIMARY KEY,
  count INTEGER NOT NULL DEFAULT 0);
)sql";

}  // namespace

AccountStore::~AccountStore() {
    if (db_) sqlite3_close(db_);
}

// Takes no lock itself, as open calls it with mutex_ held. SQLite runs the statements of sql in
// turn and stops at the first failure. It also allocates message, which is why sqlite3_free
// releases it; that call accepts null.
bool AccountStore::exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : "SQLite error";
    sqlite3_free(message);
    return false;
}

bool AccountStore::open(const std::filesystem::path& file, std::string* error) {
    std::lock_guard lock(mutex_);
    // A failed sqlite3_open normally still sets db_, so the reason can be read from the handle and
    // the destructor closes it. db_ is null when SQLite could not allocate even the handle.
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
        if (error) *error = db_ ? sqlite3_errmsg(db_) : "cannot open " + file.string();
        return false;
    }
    // A statement waits up to 2 seconds for another connection's lock before it fails as busy. Set
    // ahead of the schema so that creating the tables waits too.
    sqlite3_busy_timeout(db_, 2000);
    return exec(SCHEMA, error);
}

void AccountStore::seedAccount(const std::string& email, const std::string& username, bool social,
                               const std::string& passwordHash) {
    std::lock_guard lock(mutex_);
    // The temporary Statement ends with this expression, so it is finalised while the lock is
    // still held. The email column ignores ASCII case: seeding "ANN" when "ann" exists changes
    // nothing, the hash and username included.
    Statement(db_, "INSERT OR IGNORE INTO users (email, password_hash, username, social) VALUES (?, ?, ?, ?)")
        .bind(1, email)
        .bind(2, passwordHash)
        .bind(3, username)
        .bind(4, social ? 1 : 0)
        .step();
}

void AccountStore::seedCoupon(const std::string& code, int routeId) {
    std::lock_guard lock(mutex_);
    Statement(db_, "INSERT OR IGNORE INTO coupons (code, route_id) VALUES (?, ?)").bind(1, code).bind(2, routeId).step();
}

// The caller must hold mutex_. It is not recursive, so locking here as well would hang callers
// such as registerAccount. The comparison takes the column's NOCASE collation, and the account
// returned carries the email as it was stored, not as it was asked for.
std::optional<Account> AccountStore::findByEmailLocked(const std::string& email, std::string* passwordHash) {
    Statement select(db_, "SELECT id, email, username, social, password_hash FROM users WHERE email = ?");
    select.bind(1, email);
    if (!select.step()) return std::nullopt;
    Account account{select.intAt(0), select.textAt(1), select.textAt(2), select.intAt(3) != 0};
    if (passwordHash) *passwordHash = select.textAt(4);
    return account;
}

std::optional<Account> AccountStore::findByEmail(const std::string& email) {
    std::lock_guard lock(mutex_);
    return findByEmailLocked(email, nullptr);
}

AccountStore::LoginResult AccountStore::login(const std::string& email, const std::string& password,
                                              Account* account) {
    // Declared outside the block so that these copies outlive the lock and the password can be
    // checked without it.
    std::string stored;
    std::optional<Account> found;
    {
        std::lock_guard lock(mutex_);
        found = findByEmailLocked(email, &stored);
    }
    if (!found) return LoginResult::UnknownUser;
    // The hash takes a while on purpose; other requests need not wait for it.
    if (!PasswordHasher::verify(password, stored)) return LoginResult::WrongPassword;
    if (account) *account = *found;
    return LoginResult::Ok;
}

AccountStore::RegisterResult AccountStore::registerAccount(const std::string& email, const std::string& password,
                                                           const std::string& username, bool social,
                                                           Account* account) {
    // Hashed before locking because it is slow; the price is a wasted hash when the email turns
    // out to be taken.
    const std::string hash = PasswordHasher::hash(password);
    // One lock spans the check, the insert and the read back, so two threads registering the same
    // email cannot both pass the check.
    std::lock_guard lock(mutex_);
    if (findByEmailLocked(email, nullptr)) return RegisterResult::Exists;
    Statement(db_, "INSERT INTO users (email, password_hash, username, social) VALUES (?, ?, ?, ?)")
        .bind(1, email)
        .bind(2, hash)
        .bind(3, username)
        .bind(4, social ? 1 : 0)
        .step();
    // An insert gives no row, so step() returns false whether or not it worked. Reading the
    // account back settles that and also fetches the id SQLite assigned.
    auto created = findByEmailLocked(email, nullptr);
    if (!created) return RegisterResult::Exists;
    if (account) *account = *created;
    return RegisterResult::Ok;
}

bool AccountStore::accountExists(int userId) {
    std::lock_guard lock(mutex_);
    return Statement(db_, "SELECT 1 FROM users WHERE id = ?").bind(1, userId).step();
}

void AccountStore::acquire(int userId, int routeId) {
    std::lock_guard lock(mutex_);
    Statement(db_, "INSERT OR IGNORE INTO acquisitions (user_id, route_id) VALUES (?, ?)")
        .bind(1, userId)
        .bind(2, routeId)
        .step();
}

std::vector<int> AccountStore::routesOf(int userId) {
    std::lock_guard lock(mutex_);
    std::vector<int> routes;
    // Rowids grow as rows are added, so routes come back in the order they were first acquired:
    // acquiring 5, 3 and 5 again gives 5, 3.
    Statement select(db_, "SELECT route_id FROM acquisitions WHERE user_id = ? ORDER BY rowid");
    select.bind(1, userId);
    while (select.step()) routes.push_back(select.intAt(0));
    return routes;
}

std::optional<int> AccountStore::couponRoute(const std::string& code) {
    std::lock_guard lock(mutex_);
    // Unlike emails, codes are matched with regard to case, as their column has SQLite's default
    // collation.
    Statement select(db_, "SELECT route_id FROM coupons WHERE code = ?");
    select.bind(1, code);
    if (!select.step()) return std::nullopt;
    return select.intAt(0);
}

int AccountStore::addDownloadHit(int routeId) {
    std::lock_guard lock(mutex_);
    // The first hit inserts a row with count 1; a second one conflicts on route_id and turns it
    // into 2. The lock is kept until the count is read, so another thread's hit cannot slip in
    // between.
    Statement(db_,
              "INSERT INTO download_hits (route_id, count) VALUES (?, 1) "
              "ON CONFLICT(route_id) DO UPDATE SET count = count + 1")
        .bind(1, routeId)
        .step();
    Statement select(db_, "SELECT count FROM download_hits WHERE route_id = ?");
    select.bind(1, routeId);
    return select.step() ? select.intAt(0) : 0;
}

int AccountStore::downloadHits(int routeId) {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT count FROM download_hits WHERE route_id = ?");
    select.bind(1, routeId);
    return select.step() ? select.intAt(0) : 0;
}

}  // namespace sampleserver

