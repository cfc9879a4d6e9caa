// Files put on the disk off the loop's thread: when a file request completes, and what is
// left when it fails, is aborted, or the engine goes while files are being flushed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/web/FileDownloadHandler.h"
#include "engine/web/WebRequestManager.h"
#include "tests/engine/web/WebTestFixture.h"

using engine::FileDownloadHandler;
using engine::WebRequest;
using engine::WebRequestManager;
using engine::WebRequestResult;
using testsupport::Reply;

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a missing file and an empty one look alike here.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// The index i ties a route, an old copy, a new body and a target path together, so a test can
// check any request's file from its number alone.
class WebSettleTest : public WebTest {
protected:
    // A file request for /file/<i> into files/<i>.bin, whose old copy says "old <i>".
    std::shared_ptr<WebRequest> fileRequest(int i, std::chrono::milliseconds delay = {}) {
        // The request comes back unsent, with its route and old copy already in place, so callers
        // can add listeners and choose when to send.
        const std::string path = "/file/" + std::to_string(i);
        server.route("GET", path, Reply{.body = body(i), .delay = delay});
        device.write("files/" + std::to_string(i) + ".bin", "old " + std::to_string(i));
        auto request = WebRequest::get(server.url(path));
        request->setDownloadHandler(std::make_unique<FileDownloadHandler>(target(i)));
        return request;
    }
    // Length and letter both follow i: body(2) is 20002 times 'c'. Past the range of a char the
    // letter wraps, so bodies 0 and 256 are both 'a', but 20000 and 20256 long, and no two files
    // of a test can be mistaken for each other.
    static std::string body(int i) { return std::string(20000 + static_cast<std::size_t>(i), static_cast<char>('a' + i)); }
    std::filesystem::path target(int i) const { return device / "files" / (std::to_string(i) + ".bin"); }
    // The target holds the old copy or the whole new body, nothing in between.
    bool wholeOldOrNew(int i) const {
        // A missing target reads as "" and matches neither side, so losing the old copy fails this
        // check as well.
        const std::string content = readFile(target(i));
        return content == "old " + std::to_string(i) || content == body(i);
    }
};

TEST_F(WebSettleTest, FileRequestsCompleteInTheOrderTheirTransfersEndedWithTheirFilesInPlace) {
    // The last one sent is answered first.
    constexpr int count = 6;
    std::vector<std::shared_ptr<WebRequest>> requests;
    std::vector<int> completed;
    for (int i = 0; i < count; ++i) {
        // Request 0 is answered after 240 ms and request 5 after 40 ms, which reverses the sending
        // order. The count stays below the default cap of 8 connections to a host, so none of them
        // queues and only the delays set the order.
        requests.push_back(fileRequest(i, std::chrono::milliseconds(40 * (count - i))));
        // i is copied because the listener runs long after the loop variable has gone. The vector
        // is captured by reference and is full by the time a listener runs.
        requests.back()->completed.addListener([&, i] {
            completed.push_back(i);
            EXPECT_EQ(requests[i]->result(), WebRequestResult::Success) << requests[i]->error();
            EXPECT_EQ(readFile(target(i)), body(i)) << "the file has its name before the request completes";
            EXPECT_TRUE(requests[i]->downloadHandlerAs<FileDownloadHandler>()->partFile().empty());
        });
    }
    // Sent only after every route and old copy is set up, so that this disk work does not eat into
    // the 40 ms between the replies.
    for (auto& request : requests) request->send();
    ASSERT_TRUE(engine->runUntil([&] { return completed.size() == count; }, 20.0));
    EXPECT_EQ(completed, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(WebRequestManager::of(*engine).settlingCount(), 0u);
    EXPECT_TRUE(noPartialDownloads());
}

TEST_F(WebSettleTest, AFileThatCannotTakeItsNameFailsItsRequest) {
    // A folder with content holds the target's name: the rename cannot replace it.
    device.write("files/taken/inside.txt", "keep");
    server.route("GET", "/taken", Reply{.body = "new"});
    auto request = WebRequest::get(server.url("/taken"));
    request->setDownloadHandler(std::make_unique<FileDownloadHandler>(device / "files" / "taken"));
    // Counts completions, so that a second one for the same failure would show.
    int calls = 0;
    request->completed.addListener([&] { ++calls; });
    request->send();
    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(request->error().find("Cannot write"), std::string::npos) << request->error();
    EXPECT_EQ(readFile(device / "files" / "taken" / "inside.txt"), "keep");
    EXPECT_TRUE(noPartialDownloads());
    // A few more frames give a late second completion the chance to happen before the count is
    // checked.
    engine->step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(WebSettleTest, AbortWhileTheFileSettlesEndsAtOnceAndLeavesAWholeFile) {
    auto request = fileRequest(1);
    int calls = 0;
    request->completed.addListener([&] { ++calls; });
    request->send();
    auto& manager = WebRequestManager::of(*engine);
    // The settling may begin and end within one frame and never be seen from here, so the wait
    // also stops when the request is done. Otherwise it would run into its time limit.
    ASSERT_TRUE(engine->runUntil([&] { return manager.settlingCount() > 0 || request->isDone(); }, 20.0));
    if (request->isDone()) GTEST_SKIP() << "the file settled within the frame its transfer ended";
    request->abort();
    // No frame runs between abort() and this check: the listener has been called from within
    // abort() itself.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request->error(), WebRequest::kAbortedError);
    // The file work goes on after the abort, so frames run until it has drained. Only then can the
    // checks below tell that its end neither completes the request again nor replaces the error.
    ASSERT_TRUE(engine->runUntil([&] { return manager.settlingCount() == 0; }, 20.0));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request->error(), WebRequest::kAbortedError) << "the settled file does not change the result";
    // Either content is accepted, as the abort may come before or after the new file takes the
    // name.
    EXPECT_TRUE(wholeOldOrNew(1));
    EXPECT_TRUE(noPartialDownloads());
}

TEST_F(WebSettleTest, ShutdownWhileFilesSettleLeavesWholeFilesAndNoTemporaryOnes) {
    // Far more requests than connections, so that the engine can go while some are done, some
    // settle and others still wait.
    constexpr int count = 40;
    std::vector<std::shared_ptr<WebRequest>> requests;
    int calls = 0;
    for (int i = 0; i < count; ++i) {
        requests.push_back(fileRequest(i));
        requests.back()->completed.addListener([&] { ++calls; });
        requests.back()->send();
    }
    auto& manager = WebRequestManager::of(*engine);
    ASSERT_TRUE(engine->runUntil([&] { return manager.settlingCount() > 0; }, 20.0));
    // Some requests may have completed already, so the count is compared with this value and not
    // with zero.
    const int before = calls;
    // The manager belongs to this engine, so the reference above must not be used from here on.
    // TearDown resets the pointer again, which does nothing on an empty one.
    engine.reset();
    EXPECT_EQ(calls, before) << "nothing completes after the engine is gone";
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(wholeOldOrNew(i));
        // A request cut off by the shutdown never reports done; it must be disposed instead.
        if (!requests[i]->isDone()) {
            EXPECT_TRUE(requests[i]->isDisposed());
        }
    }
    EXPECT_TRUE(noPartialDownloads());
}

// Open files of this process.
std::size_t openFiles() {
    // The listing holds a handle of its own while it counts. It is in both measurements and
    // cancels out when they are compared.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST_F(WebSettleTest, TransfersWaitingForAConnectionHoldNoOpenFile) {
    // A route's files are sent at once, far more than the connections they share: a file
    // opened per request sent would run a phone out of file handles.
    constexpr int count = 300;
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < count; ++i) requests.push_back(fileRequest(i, std::chrono::milliseconds(5)));
    server.route("GET", "/empty", Reply{.body = ""});
    auto empty = WebRequest::get(server.url("/empty"));
    // This target gets no old copy, so a file found there later was made by the request.
    empty->setDownloadHandler(std::make_unique<FileDownloadHandler>(device / "files" / "empty.bin"));
    requests.push_back(empty);

    // Taken after all the handlers are built, so the difference shows what sending opens.
    const std::size_t before = openFiles();
    for (auto& request : requests) request->send();
    // Checked before any frame runs, with all requests sent. At 8 connections the room is 32
    // handles, far below the 300 that one file per request would need.
    EXPECT_LT(openFiles(), before + WebRequestManager::MAX_HOST_CONNECTIONS_DEFAULT * 4);
    const auto allDone = [&] { return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->isDone(); }); };
    ASSERT_TRUE(engine->runUntil(allDone, 60.0));
    // An assertion that stops at the first wrong file, so a broken run does not print hundreds of
    // bodies of 20 kB.
    for (int i = 0; i < count; ++i) ASSERT_EQ(readFile(target(i)), body(i)) << requests[static_cast<std::size_t>(i)]->error();
    // An empty body writes nothing, and still becomes an empty file.
    EXPECT_EQ(empty->result(), WebRequestResult::Success) << empty->error();
    // The file system is asked here because readFile() would return "" for a missing file too.
    EXPECT_TRUE(std::filesystem::is_regular_file(device / "files" / "empty.bin"));
    EXPECT_EQ(std::filesystem::file_size(device / "files" / "empty.bin"), 0u);
    EXPECT_TRUE(noPartialDownloads());
}

}  // namespace
