// Accounts, acquisitions, coupons and download hits, kept in the server's SQLite file.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/route/records/QuonException.h"
#include "app/route/records/RouteHolder.h"
#include "app/route/records/User.h"
#include "tests/tools/sample-server/SampleServerFixture.h"

namespace samplesrvtest {
namespace {

using ARP = AbstractRouteProvider;

class AccountsTest : public SampleServerTest {
protected:
    // A fresh account per test, so tests do not depend on each other's state.
    static User newUser(std::string_view password = "pw&with=odd chars+%") {
        // Gives walker1+test, walker2+test and so on. The plus sign in the address and the odd
        // characters in the default password make each use of this helper a check of the URL
        // encoding too. The log test searches for the "walker" prefix, so the two must change
        // together.
        static std::atomic<int> counter{0};
        const std::string email = "walker" + std::to_string(++counter) + "+test@havenstad.example";
        return fetch<User>(registerUrl(email, password, password, false));
    }
    // No reply gives an empty text, and a body that does not parse gives the message of a default
    // QuonException. Callers therefore assert the reply itself first.
    static std::string messageOf(const httplib::Result& res) {
        if (!res) return "";
        return engine::JsonUtility::FromJson<QuonException>(res->body).value_or(QuonException{}).message;
    }
    static RouteHolder routesForUser(int userId) {
        return fetch<RouteHolder>(route(ARP::API_ROUTES_FOR_USER, TOKEN, userId, "nl"));
    }
    // Only the id is filled in, as the callers need the object just as the argument of hasRoute.
    static RouteObject routeWithId(int id) {
        RouteObject r;
        r.id = id;
        return r;
    }
};

TEST_F(AccountsTest, AWrongOrMissingTokenIsRefusedWithAMessage) {
    const std::string wrong = "00000000000000000000000000000000";
    // Covers a wrong token, none at all, and in the last URL the route token on the apps API,
    // which has a token of its own. The two are not interchangeable.
    for (const std::string& url : {route(ARP::API_GET_APP, wrong, BUNDLE_ID, "nl"),
                                   std::string("/v2/appid?bundle_id=com.havenstad.citywalks&locale=nl"),
                                   route(ARP::API_LOGIN, encode(DEMO_EMAIL), encode(DEMO_PASSWORD), APP_ID, wrong),
                                   route(ARP::API_ROUTES_FOR_USER, wrong, 1, "nl"),
                                   "/api/apps/" + sampleserver::ReplyCatalogue::base64("havenstad-citywalks") +
                                       "?app_version=3&access_token=" + std::string(TOKEN)}) {
        auto res = get(url);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401) << url;
        EXPECT_EQ(messageOf(res), "invalid access token") << url;
    }
    httplib::Client client("127.0.0.1", server()->port());
    auto hit = client.Post(("/v2/" + ARP::formatRequest(ARP::API_DOWNLOAD_HIT, 1001, wrong)).c_str(),
                           httplib::Params{{"routeid", "1001"}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->status, 401);
    // A refused hit must not be counted. The comparison is with zero and not with an earlier
    // value, so no other test on the same server may send hits for route 1001; the counting test
    // uses 2002.
    EXPECT_EQ(server()->accounts().downloadHits(1001), 0);
}

TEST_F(AccountsTest, LoginAcceptsTheDemoAccountAndNamesWhatIsWrong) {
    const User demo = fetch<User>(loginUrl(DEMO_EMAIL, DEMO_PASSWORD));
    EXPECT_EQ(demo.email, DEMO_EMAIL);
    EXPECT_GT(demo.userid, 0);
    EXPECT_TRUE(routesForUser(demo.userid).routes.empty());  // the demo account starts without routes

    struct Case {
        std::string email, password;
        int status;
        std::string message;
    };
    // A wrong and an empty password give the same 401 and message, while an address without an
    // account gives 404.
    for (const Case& c : {Case{std::string(DEMO_EMAIL), "Haven", 401, "password incorrect"},
                          Case{std::string(DEMO_EMAIL), "", 401, "password incorrect"},
                          Case{"nobody@havenstad.example", std::string(DEMO_PASSWORD), 404, "user not found"}}) {
        auto res = get(loginUrl(c.email, c.password));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.email << " " << c.password;
        EXPECT_EQ(messageOf(res), c.message);
    }
}

TEST_F(AccountsTest, RegistrationCreatesAnAccountWhosePasswordArrivesIntact) {
    // These characters have a meaning in a URL: sent unencoded, the ampersand would end the value
    // after "a" and turn the rest into a parameter named b.
    const std::string password = "a&b=c d+e%f#g";
    const User created = newUser(password);
    ASSERT_GT(created.userid, 0);
    EXPECT_EQ(fetch<User>(loginUrl(created.email, password)).userid, created.userid);

    // The address alone decides whether an account exists, so a different password does not make
    // this a new one.
    auto again = get(registerUrl(created.email, "other", "other", false));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400);
    EXPECT_FALSE(messageOf(again).empty());

    // A confirmation that differs is told apart from a taken address by its status, 422 against
    // 400.
    auto mismatch = get(registerUrl("mismatch@havenstad.example", "one", "two", false));
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->status, 422);
    EXPECT_EQ(messageOf(mismatch), "password confirmation doesn't match");
}

TEST_F(AccountsTest, ASocialRegistrationOfAnExistingAccountGives400) {
    const std::string email = "social@havenstad.example";
    const std::string socialId = "1029384756";
    // A social registration sends the id as password and as confirmation, with the last argument
    // set to true.
    const User first = fetch<User>(registerUrl(email, socialId, socialId, true));
    EXPECT_GT(first.userid, 0);
    // Exactly the same request again: the 400 tells the caller that the account is there, and the
    // login below then reaches the same user.
    auto second = get(registerUrl(email, socialId, socialId, true));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 400);
    // The social id serves as the password of the login that follows.
    EXPECT_EQ(fetch<User>(loginUrl(email, socialId)).userid, first.userid);
}

TEST_F(AccountsTest, PasswordResetKnowsItsAccounts) {
    auto known = get(route(ARP::API_RESET_PASSWORD, encode(DEMO_EMAIL), APP_ID, TOKEN));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->status, 200);
    auto unknown = get(route(ARP::API_RESET_PASSWORD, encode("nobody@havenstad.example"), APP_ID, TOKEN));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(messageOf(unknown), "user not found");
}

TEST_F(AccountsTest, AcquiredRoutesAreListedForTheUserOnce) {
    User u = newUser();
    EXPECT_TRUE(routesForUser(u.userid).routes.empty());
    // Acquiring a route a second time succeeds as well, but must not add a second entry: two
    // replies with 200, one route in the list.
    for (int i = 0; i < 2; ++i) {
        auto res = get(route(ARP::API_AQUIRE_ROUTE, TOKEN, APP_ID, u.userid, 1003));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    // The routes come from a request of their own, so they are put into the user record before
    // hasRoute is asked.
    u.routes = routesForUser(u.userid).routes;
    ASSERT_EQ(u.routes.size(), 1u);
    EXPECT_TRUE(u.hasRoute(routeWithId(1003)));
    // The price is text, so the trailing zero is part of what is compared.
    EXPECT_EQ(u.routes[0].route.price, "2.50");

    // One bad value per request: an unknown route, an unknown user, another app id, and the list
    // of an unknown user. Each gives 400 here, not the 404 of an unknown login.
    for (const std::string& url : {route(ARP::API_AQUIRE_ROUTE, TOKEN, APP_ID, u.userid, 9999),
                                   route(ARP::API_AQUIRE_ROUTE, TOKEN, APP_ID, 999999, 1003),
                                   route(ARP::API_AQUIRE_ROUTE, TOKEN, 13, u.userid, 1003),
                                   route(ARP::API_ROUTES_FOR_USER, TOKEN, 999999, "nl")}) {
        auto res = get(url);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << url;
    }
}

TEST_F(AccountsTest, ACouponGrantsItsRouteAndAnUnknownOneIsRefused) {
    User u = newUser();
    struct Case {
        std::string code;
        int routeId;
        int status;
    };
    // The order counts. The valid code is first tried on route 1001 and refused with 422; that
    // attempt must not use it up, because the same code has to work for 1003 right after.
    for (const Case& c : {Case{"NO-SUCH-CODE", 1003, 404}, Case{"HAVEN-PROEF", 1001, 422}, Case{"HAVEN-PROEF", 1003, 200}}) {
        auto res = get(route(ARP::API_CONSUME_COUPON, encode(c.code), c.routeId, u.userid, TOKEN));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.code << " " << c.routeId;
        if (c.status != 200) {
            EXPECT_FALSE(messageOf(res).empty());
        }
    }
    u.routes = routesForUser(u.userid).routes;
    EXPECT_TRUE(u.hasRoute(routeWithId(1003)));
    // The refused attempt must not have granted its route on the side.
    EXPECT_FALSE(u.hasRoute(routeWithId(1001)));
}

TEST_F(AccountsTest, DownloadHitsAreCountedPerRoute) {
    httplib::Client client("127.0.0.1", server()->port());
    // Counted from the present value, so hits sent earlier to the same server do no harm.
    const int before = server()->accounts().downloadHits(2002);
    for (int i = 1; i <= 2; ++i) {
        // The route id travels twice, in the formatted request and in the form body, and both
        // carry the same number.
        auto res = client.Post(("/v2/" + ARP::formatRequest(ARP::API_DOWNLOAD_HIT, 2002, TOKEN)).c_str(),
                               httplib::Params{{"routeid", "2002"}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    EXPECT_EQ(server()->accounts().downloadHits(2002), before + 2);
    auto unknown = client.Post(("/v2/" + ARP::formatRequest(ARP::API_DOWNLOAD_HIT, 9999, TOKEN)).c_str(),
                               httplib::Params{{"routeid", "9999"}});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 400);
}

// The log names each request by method, path and status: never the query, so neither a
// password nor a token reaches it.
TEST_F(AccountsTest, TheLogCarriesNoQueryValues) {
    // Made of characters that URL encoding leaves alone, so a leaked query would show it letter
    // for letter and the search below would find it.
    const std::string password = "Secret-Walk-7391";
    const User u = newUser(password);
    get(loginUrl(u.email, password));
    get(loginUrl(u.email, password + "x"));
    // The server logs a request after its reply has gone out; give the line a moment.
    const auto failedLoginLogged = [] {
        // The lock lasts only for the search. It is free again during the sleep, so the awaited
        // line can be added meanwhile.
        std::lock_guard lock(logMutex());
        return std::find(logLines().begin(), logLines().end(), "GET /v2/login 401") != logLines().end();
    };
    // At most 200 waits of 10 ms, about two seconds. Running out is no failure here; the last
    // check of the test reports it.
    for (int i = 0; i < 200 && !failedLoginLogged(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Taken after the polling has ended, because the lambda locks the same mutex.
    std::lock_guard lock(logMutex());
    bool sawFailedLogin = false;
    for (const auto& line : logLines()) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find('?'), std::string::npos) << line;
        EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
        // Finds the addresses made by newUser even when encoded, since encoding changes the plus
        // and the at sign but not the letters.
        EXPECT_EQ(line.find("walker"), std::string::npos) << line;
        sawFailedLogin |= line == "GET /v2/login 401";
    }
    // Shows that log lines were really captured; with an empty log the loop above would pass
    // without checking a thing.
    EXPECT_TRUE(sawFailedLogin);
}

}  // namespace
}  // namespace samplesrvtest
