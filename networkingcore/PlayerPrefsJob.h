#pragma once

#include <string>
#include <vector>

#include "engine/core/Uri.h"
#include "networkingcore/Job.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

// Fetches replies into the preference store, each under its request's URL. An HTTP 400
// reply counts as a success and stores "{}". A JSON reply is stored only when it parses as
// JSON, so a 200 page of a captive portal never replaces a good copy. No byte counting, no
// progress of its own.
class PlayerPrefsJob : public Job {
public:
    enum class Reply { Json, Text };

    PlayerPrefsJob(engine::Component* manager, const std::vector<engine::Uri>& urilist, ResultCallback result = nullptr,
                   Reply reply = Reply::Json);

protected:
    void dispathContent() override;

private:
    static engine::Routine transfer(std::shared_ptr<PlayerPrefsJob> self, std::shared_ptr<engine::WebRequest> request);

    Reply m_Reply;
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
