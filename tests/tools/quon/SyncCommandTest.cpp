// quon sync as the content team runs it, against the sample server's bucket on its virtual host.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/quon/QuonProcess.h"

namespace {

using quontest::Outcome;
using quontest::quon;
using quontest::slurp;

// Names the bucket on the server and also its folder under sample/bucket, which is how a mirrored
// file can be compared with its source.
constexpr const char* kBucket = "havenstad-citywalks";

class SyncCommandTest : public quontest::SampleServerCommandTest {
protected:
    SyncCommandTest() : SampleServerCommandTest("quon-sync") {}
    // Calls quon directly instead of app(), because the sync is steered by a storage domain and
    // not by --api. The domain is a parameter so that a test can also aim at a port where the
    // listing fails. Calls within one test share the device folder and the mirror.
    Outcome sync(const std::string& domain, std::vector<std::string> args) {
        std::vector<std::string> all = {"--device", (work / "device").string(), "--set", "quon.timeout=60",
                                        "--set", "storage.domain=" + domain, "sync", kBucket, "media", mirror().string()};
        all.insert(all.end(), args.begin(), args.end());
        return quon(work, all);
    }
    std::filesystem::path mirror() const { return work / "mirror"; }
};

TEST_F(SyncCommandTest, MirrorsTheSampleMediaOnceAndThenFetchesNothing) {
    Outcome first = sync(server->storageDomain(), {});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("new                           media/images/marker.png -> " +
                             (mirror() / "images/marker.png").string()),
              std::string::npos)
        << first.out;
    // The object is in the listing but not below "media", so it is reported and left alone.
    EXPECT_NE(first.out.find("skipped (outside the folder)  routes/route-1001.js"), std::string::npos);
    EXPECT_NE(first.out.find("pages read: 1\n"), std::string::npos);
    EXPECT_NE(first.out.find("listing: ok, batch: ok\n"), std::string::npos);
    EXPECT_EQ(slurp(mirror() / "images/marker.png"),
              slurp(std::filesystem::path(QUON_SOURCE_DIR) / "sample/bucket" / kBucket / "media/images/marker.png"));

    // Same device folder and mirror as before, so a second run finds its files in place and starts
    // no batch.
    Outcome second = sync(server->storageDomain(), {"--json"});
    ASSERT_EQ(second.status, 0) << second.err;
    const auto report = nlohmann::json::parse(second.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << second.out;
    EXPECT_EQ(report["downloads"], 0);
    EXPECT_EQ(report["batch"], "none");
    // The report also holds objects outside the folder, which have another decision, hence the
    // test on the key. The count keeps the loop from passing without having checked anything.
    int upToDate = 0;
    for (const auto& object : report["objects"]) {
        if (object["key"].get<std::string>().starts_with("media/")) {
            EXPECT_EQ(object["decision"], "up to date") << object["key"];
            ++upToDate;
        }
    }
    EXPECT_GT(upToDate, 10);
}

TEST_F(SyncCommandTest, FailuresAndTheSecretOffTheCommandLine) {
    // A listing that fails at run time ends with 1, a refused command line further down with 2.
    Outcome unreachable = sync("localhost:9", {});
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_NE(unreachable.out.find("listing: failed"), std::string::npos) << unreachable.out;
    EXPECT_NE(unreachable.err.find("could not be fetched"), std::string::npos) << unreachable.err;

    // The value must not come back in the error text either, since that often ends up in logs.
    Outcome secret = quon(work, {"--set", "storage.secret=hunter2", "sync", kBucket, "media", mirror().string()});
    EXPECT_EQ(secret.status, 2);
    EXPECT_EQ(secret.err.find("hunter2"), std::string::npos);

    Outcome help = quon(work, {"sync", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("BUCKET"), std::string::npos);
    // Neither the failed listing nor the two runs after it may leave an empty mirror folder
    // behind.
    EXPECT_FALSE(std::filesystem::exists(mirror()));
}

}  // namespace
