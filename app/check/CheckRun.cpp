#include "app/check/CheckRun.h"

#include <cstdlib>
#include <memory>

#include "app/check/ContentCheck.h"
#include "engine/core/Engine.h"
#include "networkingcore/DownloadManager.h"

namespace {

// No screen waits for these frames: a check steps faster than a device draws, so a finished
// reply makes room for the next sooner. The loop still sleeps in the web layer's poll between
// frames.
constexpr int FRAME_RATE = 240;

// A folder made for this run and removed with it.
class ScratchDevice {
public:
    explicit ScratchDevice(const std::filesystem::path& given) {
        if (!given.empty()) {
            path_ = given;
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "quon-check-XXXXXX").string();
        if (mkdtemp(pattern.data())) owned_ = path_ = pattern;
    }
    ~ScratchDevice() {
        std::error_code ignored;
        if (!owned_.empty()) std::filesystem::remove_all(owned_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_, owned_;
};

}  // namespace

CheckRun::Outcome CheckRun::execute(const CheckOptions& options, const std::filesystem::path& device, double timeoutSeconds,
                                    const Afterwards& afterwards) {
    Outcome outcome;
    ScratchDevice folder(device);
    std::error_code ignored;  // a folder that cannot be made shows up as failed stores
    std::filesystem::create_directories(folder.path(), ignored);
    {
        engine::Engine engine(folder.path());
        engine.useRealClock(true);
        engine.time().targetFrameRate = FRAME_RATE;
        engine.application().setIdentifier(options.bundle);
        engine::GameObject* host = engine.createGameObject("ContentCheck");
        auto* downloads = host->addComponent<RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager>();
        auto* check = host->addComponent<ContentCheck>();
        check->m_DownloadManager = downloads;
        bool done = false;
        auto wrapper = [](engine::Routine inner, bool* flag) -> engine::Routine {
            co_await std::move(inner);
            *flag = true;
        };
        check->startRoutine(wrapper(check->run(options, outcome.report), &done));
        outcome.timedOut = !engine.runUntil([&done] { return done; }, timeoutSeconds);
    }
    if (afterwards) afterwards(folder.path(), outcome);
    return outcome;
}
