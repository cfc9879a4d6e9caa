/*
 * Mirrors a bucket folder in two phases run on one session: a listing routine decides per object
 * what to do and yields jobs, then the download manager works through those jobs as one batch.
 * Both phases report through callbacks that set local flags, and the session runs the engine until
 * the flag it waits for is set. The report is filled along the way and settles both the output and
 * the exit status. The sync and its manager sit on the same game object and need one engine step
 * before the first routine.
 */
#include <CLI/CLI.hpp>

#include <memory>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"
#include "networkingcore/AWSIdentity.h"
#include "networkingcore/DownloadManager.h"
#include "networkingtoolkit/AWSFolderSync.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/SyncReport.h"
#include "tools/quon/Terminal.h"

namespace quoncli {

namespace {

using RerivavOveda::NetworkingCore::AWSUtilities::AWSIdentity;
using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;
using RerivavOveda::NetworkingToolkit::AWSUtilities::AWSFolderSync;
using RerivavOveda::NetworkingToolkit::AWSUtilities::FolderSyncReport;

}  // namespace

// quon sync: one folder of a storage bucket mirrored into a local folder, as the app's
// folder sync does it: list, decide, download what is new or changed.
class SyncCommand : public QuonCommand {
public:
    std::string name() const override { return "sync"; }
    std::string description() const override {
        return "mirror a folder of a storage bucket into a local folder (new and changed objects only)";
    }
    void configure(CLI::App& command) override {
        command.add_option("BUCKET", bucket_, "the bucket's name")->required();
        command.add_option("KEY", key_, "the folder in the bucket, e.g. media")->required();
        command.add_option("DIR", directory_, "the local folder")->required();
        command.add_flag("--json", json_, "print one JSON document");
        command.footer(
            "The bucket is reached at http://BUCKET.s3-eu-west-1.<storage.domain>/ (default amazonaws.com;\n"
            "--set storage.domain=localhost:PORT for the sample server). Requests are signed when\n"
            "storage.access_key and storage.secret are set; the secret comes from the settings file or\n"
            "QUON_STORAGE_SECRET, never from the command line. Download stamps live in the device's\n"
            "preferences, so a second run fetches only what changed.");
    }
    int run(const CommandContext&) override;

private:
    std::string bucket_;
    std::string key_;
    std::string directory_;
    bool json_ = false;
};

int SyncCommand::run(const CommandContext&) {
    std::string error;
    // Bad settings end the run before a session exists, with the reason in error.
    auto options = SessionOptions::fromSettings(&error);
    if (!options) {
        fmt::print(stderr, "quon: {}\n", error);
        return EXIT_USAGE;
    }
    QuonSession session(std::move(*options));
    engine::Engine& engine = session.engine();
    engine::GameObject* object = engine.createGameObject("FolderSync");
    auto* manager = object->addComponent<DownloadManager>();
    // The identity is set before the step below, so the manager already has it when the components
    // start.
    manager->m_AWSIdentity = AWSIdentity::FromSettings(engine::Settings::shared());
    auto* sync = object->addComponent<AWSFolderSync>();
    engine.step();  // the sync finds its manager when it starts

    SyncReport report;
    report.bucket = bucket_;
    report.folder = key_;
    // This absolute form is for the report; the sync itself gets the folder as typed. From
    // /home/a, "out/../media" is reported as /home/a/media.
    report.directory = std::filesystem::absolute(directory_).lexically_normal().string();

    // Filled by the listing routine through a pointer, and the flags below through references. All
    // of them live in this function, which keeps them valid while the session is run from here.
    FolderSyncReport decided;
    bool listed = false;
    bool listingOk = false;
    AWSFolderSync::JobList jobs;
    sync->startRoutine(sync->GenerateJobsForFolderSync(
        bucket_, key_, directory_,
        [&](bool success, AWSFolderSync::JobList list) {
            listed = true;
            listingOk = success;
            jobs = std::move(list);
        },
        &decided));
    // The flag is set whether the listing succeeded or failed, so false here means that no answer
    // came. The command then leaves without printing a report.
    if (!session.runUntil([&] { return listed; })) {
        fmt::print(stderr, "quon: the listing did not end in time\n");
        return EXIT_FAILURE_;
    }
    report.listing = listingOk ? "ok" : "failed";
    report.pages = decided.pages;
    // Every entry is reported with its decision, but only new and changed ones count as downloads.
    // One new, one changed and one with another decision give three objects and two downloads.
    for (const auto& entry : decided.entries) {
        report.objects.push_back({entry.key, FolderSyncReport::DecisionText(entry.decision), entry.localFile.string()});
        const bool fetched = entry.decision == FolderSyncReport::Decision::New ||
                             entry.decision == FolderSyncReport::Decision::Changed;
        report.downloads += fetched ? 1 : 0;
    }

    // Stays "none" when the listing failed or left nothing to fetch, so an up-to-date folder
    // starts no batch.
    report.batch = "none";
    if (listingOk && !jobs.empty()) {
        bool done = false;
        bool success = false;
        bool aborted = false;
        sync->startRoutine(manager->yieldBatch(
            jobs,
            [&](bool ok, bool wasAborted) {
                done = true;
                success = ok;
                aborted = wasAborted;
            },
            [](int percent) { Terminal::progress("Downloading", percent); },
            [&](std::int64_t total, DownloadManager::ConfirmCallback confirm) {
                // The manager hands over the total size and waits for a decision. The size is kept
                // for the report and the answer is yes at once, since naming the command is
                // already the consent.
                report.bytes = total;
                confirm(true);
            }));
        const bool ended = session.runUntil([&] { return done; });
        // Closes the progress display before other output follows, also when the batch ran out of
        // time.
        Terminal::progressDone();
        // The order decides: a missing end wins over the two flags, and an abort wins over
        // success. A batch that ends with ok false and aborted true is reported as "aborted", not
        // "failed".
        report.batch = !ended ? "timed out" : aborted ? "aborted" : success ? "ok" : "failed";
    }
    if (!listingOk) fmt::print(stderr, "quon: the bucket {} could not be listed (see the log above)\n", bucket_);

    fmt::print("{}", json_ ? report.json() + "\n" : report.text());
    // The report is printed in both cases; the status tells a script whether the mirror succeeded.
    return report.succeeded() ? EXIT_OK : EXIT_FAILURE_;
}

QUON_COMMAND(SyncCommand, 50)

}  // namespace quoncli
