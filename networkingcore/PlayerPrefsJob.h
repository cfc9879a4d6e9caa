#pragma once

#include <string>
#include <vector>

#include "engine/core/Uri.h"
#include "networkingcore/Job.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

// Fetches replies into the preference store, each under its request's URL. An HTTP 400
// reply counts as a success and stores "{}". No byte counting, no progress of its own.
class PlayerPrefsJob : public Job {
public:
    PlayerPrefsJob(engine::Component* manager, const std::vector<engine::Uri>& urilist, ResultCallback result = nullptr);

protected:
    void dispathContent() override;

private:
    static engine::Routine transfer(std::shared_ptr<PlayerPrefsJob> self, std::shared_ptr<engine::WebRequest> request);
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
