#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include <httplib.h>

#include "engine/core/Engine.h"
#include "engine/web/WebRequest.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

bool makeSelfSignedCertificate(const std::filesystem::path& cert, const std::filesystem::path& key) {
    std::vector<std::string> args = {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                     "-subj", "/CN=127.0.0.1", "-keyout", key.string(), "-out", cert.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A server whose certificate nobody vouches for is refused: peers are always verified.
TEST(WebTls, AnUnverifiedPeerIsRefused) {
    testsupport::TempDir dir("quon-web-tls");
    // openssl is installed by scripts/install-deps.sh; without it the check must not pass.
    ASSERT_TRUE(makeSelfSignedCertificate(dir / "cert.pem", dir / "key.pem"))
        << "the openssl command could not make a certificate; run scripts/install-deps.sh";
    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    int served = 0;
    server.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("should not be read", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });

    {
        engine::Engine engine(dir / "device");
        engine.useRealClock(true);
        auto request = engine::WebRequest::get("https://127.0.0.1:" + std::to_string(port) + "/secret");
        request->send();
        ASSERT_TRUE(engine.runUntil([&] { return request->isDone(); }, 20.0));
        EXPECT_EQ(request->result(), engine::WebRequestResult::ConnectionError);
        EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
        EXPECT_EQ(request->text(), "");
    }
    server.stop();
    thread.join();
    EXPECT_EQ(served, 0);
}

}  // namespace
