// The route detail panel's download side on the map screen, against the sample route server
// on 127.0.0.1: cached state, login and acquisition, the network questions, the size
// question, progress, coupons, deleting and starting.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/records/RouteObject.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/RouteDetailLayer.h"
#include "app/screens/routes/RouteDetailPanelController.h"
#include "app/screens/routes/RouteDownloadController.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/PopupController.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/Localization.h"
#include "tests/support/TempDir.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

using platform::Localization;

// Gives the dialog's message, which is its first label, or an empty string for a dialog without
// labels.
std::string firstText(engine::GameObject* dialog) {
    const auto texts = dialog->getComponentsInChildren<engine::TextLabel>(true);
    return texts.empty() ? std::string() : texts[0]->text();
}

// The user at the popups: messages are read and dismissed, questions answered from a queue
// (yes once it is empty), inputs filled with the next coupon; each opening once.
class Answerer : public engine::ComponentOf<Answerer> {
public:
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    // Answers are taken from the front, one per question, so a test that wants a no queues it
    // before the call that asks.
    std::deque<bool> replies;
    std::string input;
    // One value for each frame in which the progress dialog is open, so a list that is not empty
    // proves the dialog was shown.
    std::vector<float> progress;
    // Called with each question before it is answered.
    std::function<void(const std::string&)> onQuestion;

protected:
    // Runs as part of the engine's frames, so a test only has to keep the engine going and the
    // dialogs get answered on the way. The three kinds are checked independently and can all be
    // handled in one frame.
    void update() override {
        PopupController* popups = PopupController::instance.get();
        // The component is created right after the root scene is loaded, when the popup service
        // may not be there yet.
        if (!popups) return;
        if (popups->DownloadProgressDialog->activeInHierarchy()) progress.push_back(popups->DownloadProgress->Value);
        if (opening(popups->DismissableDialog.get(), &messageSeen_)) {
            messages.push_back(firstText(popups->DismissableDialog.get()));
            popups->DismissableDialog->getComponentInChildren<engine::Button>()->click();
        }
        if (opening(popups->ConfirmCancelDialog.get(), &questionSeen_)) {
            const std::string text = firstText(popups->ConfirmCancelDialog.get());
            questions.push_back(text);
            // Runs before the click, while the code that asked is still waiting, so a test can
            // change the situation under an open question.
            if (onQuestion) onQuestion(text);
            bool yes = true;
            if (!replies.empty()) {
                yes = replies.front();
                replies.pop_front();
            }
            (yes ? popups->confirmButton : popups->cancelButton)->click();
        }
        if (opening(popups->UserInputDialog.get(), &inputSeen_)) {
            popups->UserInputTextField->type(input);
            popups->UserInputConfirmButton->click();
        }
    }

private:
    // Reports the change from closed to open. Over five frames of closed, open, open, closed, open
    // it returns false, true, false, false, true, so a dialog that stays up for another frame
    // after its click is not answered twice. A null dialog counts as closed.
    static bool opening(engine::GameObject* dialog, bool* seen) {
        const bool open = dialog && dialog->activeInHierarchy();
        // Has to be worked out before seen is overwritten, as it compares this frame with the last
        // one.
        const bool first = open && !*seen;
        *seen = open;
        return first;
    }
    bool messageSeen_ = false;
    bool questionSeen_ = false;
    bool inputSeen_ = false;
};

// Counts lines and not occurrences: a line holding the text twice adds one. SetUp empties the
// captured log, so the number belongs to the running test.
int linesWith(std::string_view text) {
    int n = 0;
    for (const auto& line : engine::Log::captured()) n += line.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Runs the real app flow from the root scene against a server in the same process. SetUp returns
// once the map screen's detail panel exists and the routes have arrived; from then on tests call
// the panel's methods and let the Answerer deal with the popups.
class RouteDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
        auto options = sampleserver::ServerOptions::bundledSample();
        options.log = [](const std::string&) {};
        // The hook comes before the server is built, because a derived fixture changes the data
        // directory in these options.
        prepare(options);
        server = std::make_unique<sampleserver::SampleServer>(options);
        std::string error;
        // Port 0 lets the system pick a free one, so the base address can be asked for only after
        // the start.
        ASSERT_TRUE(server->start(0, &error)) << error;
        // Set before the root scene loads, so the app's first request already goes to this server.
        engine::Settings::shared().setOverride(AbstractRouteProvider::API_URL_SETTING, server->routeBaseUrl());
        Localization::reset();
        engine = std::make_unique<engine::Engine>(device.path());
        // The answers come over a real connection and take real time, so the engine follows the
        // real clock.
        engine->useRealClock(true);
        engine->application().setIdentifier("com.havenstad.citywalks");
        RootScene::load(*engine);
        answers = engine->createGameObject("User")->addComponent<Answerer>();
        manager = engine->find(std::string(RootScene::GAME_CONTROL))->getComponent<ApiManagement::QuonManager>();
        ASSERT_TRUE(runUntil([this] {
            // The panel belongs to a screen that opens later, so it is looked up again on each
            // round until it is there and the container has routes.
            engine::GameObject* panel = engine->find(std::string(RouteDetailLayer::PANEL));
            download = panel ? panel->getComponent<RouteDownloadController>() : nullptr;
            return download != nullptr && !manager->container->getAllRoutes().empty();
        })) << "the map screen did not open";
        details = download->gameObject()->getComponent<RouteDetailPanelController>();
    }
    void TearDown() override {
        // The engine goes first, so nothing in the app is still talking to the server when that
        // stops.
        engine.reset();
        server->stop();
        Localization::reset();
        engine::Settings::shared().clear();
        engine::Log::setEcho(true);
    }

    // Lets a fixture serve other content.
    virtual void prepare(sampleserver::ServerOptions&) {}
    // The limit keeps a condition that never comes true from hanging the run. The result is then
    // false, which is why callers assert on it.
    bool runUntil(const std::function<bool()>& condition) { return engine->runUntil(condition, 30.0); }
    // Runs until no dialog of the popup service is open any more.
    bool settle() {
        // Two frames first, so that a dialog about to be opened by the preceding call is up before
        // the check; without them the check could pass too early.
        engine->step(2);
        return runUntil([] {
            PopupController* p = PopupController::instance.get();
            // The message, question and input dialogs are closed by the Answerer. The two progress
            // dialogs close only when the work behind them ends, so waiting for all five also
            // waits for that work.
            for (const auto* dialog : {&p->DownloadProgressDialog, &p->IndeterminateDialog, &p->DismissableDialog,
                                       &p->ConfirmCancelDialog, &p->UserInputDialog}) {
                if ((*dialog)->activeInHierarchy()) return false;
            }
            return true;
        });
    }
    std::shared_ptr<RouteObject> route(int id) {
        for (const auto& r : manager->container->getAllRoutes()) {
            if (r->id == id) return r;
        }
        return nullptr;
    }
    // The route shown in the panel, its cached state fetched as the detail button does.
    void show(int id) {
        download->setRouteObject(route(id));
        download->CheckRouteCachedState();
        // A failed assertion here leaves only this helper; the calling test goes on to its next
        // line.
        ASSERT_TRUE(settle());
    }
    void login() {
        bool done = false;
        // The login is a routine spread over frames, so the engine has to keep running until its
        // last callback has been called.
        manager->startRoutine(manager->attemptLogin("demo@havenstad.example", "Haven&Kade=2027", [](const std::string&) {},
                                                    [&done](bool) { done = true; }));
        ASSERT_TRUE(runUntil([&done] { return done; })) << "the sample account did not log in";
    }
    // The start panel is what the tests take as the sign that the shown route is on the device and
    // can be started.
    bool startShown() const { return download->startPanel->activeSelf(); }

    // Declared before the server and the engine and therefore destroyed after them, so the
    // directory is there as long as the engine uses it.
    testsupport::TempDir device{"route-download"};
    std::unique_ptr<sampleserver::SampleServer> server;
    std::unique_ptr<engine::Engine> engine;
    ApiManagement::QuonManager* manager = nullptr;
    Answerer* answers = nullptr;
    RouteDownloadController* download = nullptr;
    RouteDetailPanelController* details = nullptr;
};

// One byte already counts as a megabyte, exactly 1048576 bytes stay at 1, and one byte more makes
// 2. In the same way 5 MB and 3 bytes become 6.
TEST(RouteDownloadSize, TheSizeQuestionRoundsMegabytesUp) {
    for (auto [bytes, megabytes] : {std::pair<std::int64_t, long>{1, 1}, {1048576, 1}, {1048577, 2}, {5 * 1048576 + 3, 6}}) {
        EXPECT_EQ(RouteDownloadController::megabytesOf(bytes), megabytes) << bytes;
    }
}

TEST_F(RouteDownloadTest, AFreeRouteOnWifiIsAcquiredDownloadedStartedAndDeleted) {
    show(1001);
    EXPECT_EQ(linesWith("Fetching route cached state"), 1);
    // A free route has nothing to redeem, so the coupon button is switched off.
    EXPECT_EQ(linesWith("Settings claim coupon button state to: False"), 1);
    EXPECT_FALSE(startShown());
    EXPECT_TRUE(details->_animator->getBool(RouteDetailPanelController::SHOW_ROUTE_DETAILS));
    EXPECT_TRUE(details->m_BackToOverview->activeSelf());

    login();
    download->StartDownloadingRoute();
    ASSERT_TRUE(runUntil([this] { return startShown(); })) << "the start panel did not show";
    ASSERT_TRUE(settle());
    ASSERT_EQ(answers->questions.size(), 1u);
    // A search tied to position 0 tests how the text begins. The size after it depends on the
    // sample content and is left open.
    EXPECT_EQ(answers->questions[0].rfind("Download grootte: ", 0), 0u) << answers->questions[0];
    // The streamed value is evaluated only when the check fails, and then the list has a first
    // element.
    EXPECT_TRUE(answers->messages.empty()) << answers->messages[0];
    ASSERT_FALSE(answers->progress.empty());
    EXPECT_FLOAT_EQ(download->routeDownloadProgress->fillAmount(), 1.0f);
    EXPECT_TRUE(route(1001)->isCached());
    // The spelling has to match the log line letter for letter.
    EXPECT_EQ(linesWith("Route needs no aquisition"), 1);

    download->StartRoute();
    EXPECT_TRUE(details->_animator->getBool(RouteDetailPanelController::SHOW_ROUTE_MAP));
    EXPECT_EQ(manager->container->selectedRoute, route(1001));

    // Deleting asks first; no keeps the files.
    answers->replies = {false};
    download->OnDelete();
    // The single no is used up here, so the second deletion finds the queue empty and gets a yes.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(startShown());
    download->OnDelete();
    ASSERT_TRUE(settle());
    EXPECT_EQ(answers->questions.back(), Localization::translate("are_you_sure_you_want_to_delete"));
    EXPECT_FALSE(startShown());
    EXPECT_FALSE(route(1001)->isCached());
}

TEST_F(RouteDownloadTest, APaidRouteAsksForALoginThenIsAcquiredAndDownloaded) {
    engine::GameObject* front = engine->createGameObject("FrontEnd");
    // Kept inactive until both listeners have their event and response, so they start listening
    // fully set up.
    front->setActive(false);
    auto* menu = front->addComponent<Generics::Events::GameEventListener>();
    menu->Event = download->OnMenuToggle;
    std::vector<bool> menuToggles;
    menu->BoolResponse.addListener([&menuToggles](bool open) { menuToggles.push_back(open); });
    auto* account = front->addComponent<Generics::Events::GameEventListener>();
    account->Event = download->OnAccountClick;
    int accountClicks = 0;
    account->Response.addListener([&accountClicks] { ++accountClicks; });
    front->setActive(true);

    show(1003);
    EXPECT_EQ(linesWith("Settings claim coupon button state to: True"), 1);
    EXPECT_TRUE(download->claimCouponButton->activeSelf());
    download->StartDownloadingRoute();
    ASSERT_TRUE(settle());
    // The question is answered with yes, which leads to the menu and the account page: one menu
    // toggle with true, one account click, and no download.
    ASSERT_EQ(answers->questions.size(), 1u);
    EXPECT_EQ(answers->questions[0], Localization::translate("error_buy_not_logged_in"));
    EXPECT_EQ(menuToggles, std::vector<bool>{true});
    EXPECT_EQ(accountClicks, 1);
    EXPECT_FALSE(route(1003)->isCached());

    login();
    // The same call as before the login; now it goes on through the acquisition and the download.
    download->StartDownloadingRoute();
    ASSERT_TRUE(runUntil([this] { return startShown(); }));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(answers->messages.empty());
    // The route has to be on the user's record as well as on the device: the one shows the
    // acquisition, the other the download.
    EXPECT_TRUE(manager->container->u->hasRoute(*route(1003)));
    EXPECT_TRUE(route(1003)->isCached());
}

TEST_F(RouteDownloadTest, ACouponIsRedeemedOnlyWhenTheServerKnowsIt) {
    show(1003);
    login();
    // Set before the claim, because the Answerer types it as soon as the input dialog opens.
    answers->input = "GEEN-COUPON";
    download->OnClaimCoupon();
    // Waits for the message itself. The server's answer takes time, and settle() could find a
    // moment without dialogs before it arrives.
    ASSERT_TRUE(runUntil([this] { return !answers->messages.empty(); }));
    EXPECT_EQ(answers->messages[0], "De coupon was niet geldig");
    EXPECT_TRUE(download->claimCouponButton->activeSelf());

    answers->input = "HAVEN-PROEF";
    download->OnClaimCoupon();
    // Success shows in the button going away and not in a message, so the message count below
    // stays at 1.
    ASSERT_TRUE(runUntil([this] { return !download->claimCouponButton->activeSelf(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(answers->messages.size(), 1u);

    // Offline the coupon is not sent: buying needs the network.
    engine->application().setInternetReachability(engine::NetworkReachability::NotReachable);
    engine->step(2);
    // The input is still the code the server has just accepted, so the refusal can only come from
    // the missing network.
    download->OnClaimCoupon();
    ASSERT_TRUE(runUntil([this] { return answers->messages.size() == 2; }));
    EXPECT_EQ(answers->messages[1], Localization::translate("error_buy_no_internet"));
    // Makes sure the comparison above was with a real text and not between two blanks.
    EXPECT_FALSE(Localization::translate("error_buy_no_internet").empty());
}

// The two network states end differently: carrier data is a question the user may decline, while
// no network is a plain message with nothing to choose.
TEST_F(RouteDownloadTest, CarrierDataAsksFirstAndNoNetworkSaysSo) {
    show(1001);
    login();
    engine->application().setInternetReachability(engine::NetworkReachability::ViaCarrierDataNetwork);
    answers->replies = {false};
    download->StartDownloadingRoute();
    ASSERT_TRUE(settle());
    // The route is acquired first; the question comes before any download.
    ASSERT_EQ(answers->questions.size(), 1u) << (answers->messages.empty() ? "" : answers->messages[0]);
    EXPECT_EQ(answers->questions[0], Localization::translate("route_download_no_wifi"));
    EXPECT_FALSE(route(1001)->isCached());

    engine->application().setInternetReachability(engine::NetworkReachability::NotReachable);
    // Goes straight to the download step, past the acquisition that comes first in
    // StartDownloadingRoute.
    download->OnDownloadRoute(false);
    ASSERT_TRUE(settle());
    ASSERT_EQ(answers->messages.size(), 1u);
    EXPECT_EQ(answers->messages[0], Localization::translate("no_internet"));
}

// Saying no ends the download quietly: no error message, no start panel and nothing cached.
TEST_F(RouteDownloadTest, ADeclinedSizeQuestionIsNoFailure) {
    show(1001);
    login();
    answers->replies = {false};
    download->StartDownloadingRoute();
    // Waits for the question first, because the size has to be found out before it can be asked
    // and settle() alone could return in between.
    ASSERT_TRUE(runUntil([this] { return !answers->questions.empty(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(answers->questions[0].rfind("Download grootte: ", 0), 0u);
    EXPECT_TRUE(answers->messages.empty()) << answers->messages[0];
    EXPECT_FALSE(startShown());
    EXPECT_FALSE(route(1001)->isCached());
}

// The switch to route 1002 happens inside the size question, just before it is answered with yes.
// The download of 1001 then runs to its end while the panel shows another route.
TEST_F(RouteDownloadTest, ADownloadEndingAfterAnotherRouteWasOpenedLeavesThatPanelAlone) {
    show(1001);
    login();
    // The user aborts the progress dialog and opens another route while the download runs.
    answers->onQuestion = [this](const std::string&) { download->setRouteObject(route(1002)); };
    download->StartDownloadingRoute();
    ASSERT_TRUE(runUntil([this] { return route(1001)->isCached(); }));
    ASSERT_TRUE(settle());
    // Route 1001 is complete by now, yet the start panel stays hidden, as it would offer to start
    // 1002, which was not downloaded.
    EXPECT_FALSE(startShown());
    EXPECT_EQ(manager->container->selectedRoute, route(1002));
}

// The sample content with one of route 1001's POI pictures missing from the bucket: the
// download fetches the rest, then fails on that file.
class RouteDownloadFailingTest : public RouteDownloadTest {
protected:
    // Called from the base SetUp before the server is made. It works on a copy, so the bundled
    // content keeps its picture for the other tests.
    void prepare(sampleserver::ServerOptions& options) override {
        std::filesystem::copy(options.dataDir, content.path(), std::filesystem::copy_options::recursive);
        // remove() returns false when there was no such file, so a renamed picture fails here and
        // does not turn the test into an ordinary download.
        ASSERT_TRUE(std::filesystem::remove(content.path() / "bucket/havenstad-citywalks/media/images/poi-pierhead.png"));
        // Comes last, because the copy above still reads from the old directory.
        options.dataDir = content.path();
    }
    // Removed with the fixture, which is after TearDown has stopped the server that reads from it.
    testsupport::TempDir content{"route-content"};
};

TEST_F(RouteDownloadFailingTest, ADownloadFailingHalfwaySaysSoAndOffersNoStart) {
    show(1001);
    login();
    download->StartDownloadingRoute();
    ASSERT_TRUE(runUntil([this] { return !answers->messages.empty(); }));
    ASSERT_TRUE(settle());
    // Comparing the whole list checks that the failure is reported once and with nothing beside
    // it.
    EXPECT_EQ(answers->messages, std::vector<std::string>{Localization::translate("error_download")});
    EXPECT_FALSE(answers->progress.empty()) << "the download was under way";
    EXPECT_FALSE(startShown());
    // The files fetched before the failure do not make the route count as cached.
    EXPECT_FALSE(route(1001)->isCached());
}

}  // namespace
