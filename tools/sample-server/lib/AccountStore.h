#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace sampleserver {

// One account of the route server.
struct Account {
    int id = 0;
    std::string email;
    std::string username;
    bool social = false;
};

// The route server's lasting state in one SQLite file: accounts (password hashes only),
// the routes each account has acquired, coupon codes and download counts. Every statement
// is prepared with bound values. The HTTP threads share one store, so each call holds a lock.
class AccountStore {
public:
    enum class LoginResult { Ok, UnknownUser, WrongPassword };
    enum class RegisterResult { Ok, Exists };

    AccountStore() = default;
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Opens (creating when needed) the file and its tables; false with a reason on error.
    bool open(const std::filesystem::path& file, std::string* error);

    // Seeds: an account with an already hashed password and a coupon. Existing rows stay,
    // so a kept database file keeps its changes across runs.
    void seedAccount(const std::string& email, const std::string& username, bool social,
                     const std::string& passwordHash);
    void seedCoupon(const std::string& code, int routeId);

    LoginResult login(const std::string& email, const std::string& password, Account* account);
    RegisterResult registerAccount(const std::string& email, const std::string& password,
                                   const std::string& username, bool social, Account* account);
    std::optional<Account> findByEmail(const std::string& email);
    bool accountExists(int userId);

    // Acquisitions are a set: acquiring a route twice keeps one row.
    void acquire(int userId, int routeId);
    std::vector<int> routesOf(int userId);

    // The route of a coupon code, when the code exists.
    std::optional<int> couponRoute(const std::string& code);

    // Counts one download of the route and gives the new count.
    int addDownloadHit(int routeId);
    int downloadHits(int routeId);

private:
    bool exec(const char* sql, std::string* error);
    std::optional<Account> findByEmailLocked(const std::string& email, std::string* passwordHash);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace sampleserver
