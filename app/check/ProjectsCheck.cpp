/*
 * Asks the apps service for an app, then for its projects and build manifest, and checks each
 * project's scene and packages against that manifest. Each reply passes through replyText, which
 * turns a failed request into a finding. The app record is needed to build the later URLs, so its
 * failure ends the run, as does a missing manifest. What the projects would download goes into the
 * shared inventory, to be fetched by whoever reads that afterwards.
 */
#include "app/check/ProjectsCheck.h"

#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/check/CheckReport.h"
#include "app/check/MediaInventory.h"
#include "app/shared/RequestLog.h"
#include "engine/json/JsonUtility.h"
#include "engine/web/WebRequest.h"
#include "networkingtoolkit/ApplicationServerConfig.h"
#include "networkingtoolkit/AssetBundleWrapper.h"
#include "networkingtoolkit/BuildManifest.h"
#include "networkingtoolkit/FileWrapper.h"
#include "networkingtoolkit/ProjectApi.h"

namespace NT = RerivavOveda::NetworkingToolkit;
using NT::Classes::ProjectApi;

namespace {

// Sends at once and returns the running request, so a caller can start several before it waits for
// the first.
std::shared_ptr<engine::WebRequest> request(const std::string& url) {
    auto get = engine::WebRequest::get(url);
    for (const auto& [name, value] : ProjectApi::RequestHeaders()) get->setRequestHeader(name, value);
    get->send();
    return get;
}

// The reply's text; nothing, with a finding, when it did not come.
std::optional<std::string> replyText(const engine::WebRequest& reply, const RecordPath& path, std::string_view what,
                                     CheckReport& report) {
    if (reply.result() == engine::WebRequestResult::Success) return reply.text();
    // The URL goes into the report only in its masked form; the other findings here that name a
    // URL do the same.
    report.error(CheckFinding::REPLY, path, RequestLog::masked(reply.url()),
                 fmt::format("the {} reply did not come: {}", what, reply.error()));
    return std::nullopt;
}

}  // namespace

// The parameters are taken by value, so they live in the routine's own frame and survive its
// waits.
engine::Routine ProjectsCheck::run(std::string identifier, int version, RecordPath path) {
    NT::Classes::ApplicationServerConfig config;
    config.m_ApplicationIdentifier = identifier;
    config.m_ApplicationVersion = version;
    const RecordPath servicePath = path / "apps service";

    const auto appReply = request(ProjectApi::AppUrl(config));
    co_await appReply;
    const auto appText = replyText(*appReply, servicePath, "app", report_);
    if (!appText) co_return;
    auto app = engine::JsonUtility::FromJson<NT::JSONObjects::App>(*appText);
    // A reply that parses but leaves the id at 0 counts as no app, just like one that does not
    // parse.
    if (!app || app->id == 0) {
        report_.error(CheckFinding::REPLY, servicePath, RequestLog::masked(appReply->url()),
                      fmt::format("the service has no app \"{}\"", identifier));
        co_return;
    }
    // Both requests are on their way before either is awaited, so the wait is about that of the
    // slower one, not the sum of the two.
    const auto projectsReply = request(ProjectApi::ProjectsUrl(config, *app));
    const auto manifestReply = request(ProjectApi::BuildManifestUrl(*app).toString());
    co_await projectsReply;
    co_await manifestReply;
    const auto projectsText = replyText(*projectsReply, servicePath / "projects", "projects", report_);
    // The reply is read into the app record already held. A failure here is reported but does not
    // end the run: the manifest is still checked, along with any projects the record holds.
    if (projectsText && !engine::JsonUtility::FromJsonOverwrite(*projectsText, *app)) {
        report_.error(CheckFinding::REPLY, servicePath / "projects", RequestLog::masked(projectsReply->url()),
                      "the projects reply is no JSON object");
    }
    std::optional<NT::Classes::BuildManifest> manifest;
    if (const auto text = replyText(*manifestReply, servicePath / "build manifest", "build manifest", report_)) {
        manifest = NT::Classes::BuildManifest::Parse(*text);
        if (!manifest) {
            report_.error(CheckFinding::PACKAGE, servicePath / "build manifest", RequestLog::masked(manifestReply->url()),
                          "the build manifest is no JSON object");
        }
    }
    // The reason is already in the report by now, and without a manifest no project can be judged.
    if (!manifest) co_return;

    for (NT::JSONObjects::Project& project : app->projects) {
        const RecordPath at = servicePath.child("project", project.id);
        // A project without a scene name is no finding; only a named scene has to be in the
        // manifest.
        if (!project.scene_name.empty() && !manifest->Contains(project.scene_name)) {
            report_.error(CheckFinding::PACKAGE, at, "",
                          fmt::format("its scene {} is not in the build manifest, so it never opens", project.scene_name));
        }
        for (const std::string& needed : manifest->GetAllDependencies(project.scene_name)) {
            if (!manifest->Contains(needed)) {
                report_.error(CheckFinding::PACKAGE, at.child("package", needed), "",
                              "the scene needs this package, which is not in the build manifest");
            }
        }
        // The project gets the manifest and both storage roots before it is asked for its
        // cacheables.
        project.SetDependencies(*manifest, ProjectApi::BucketRoot(*app), ProjectApi::ContentRoot(*app));
        // Counts the expansion files of one project from 1, as they are listed without a name;
        // packages do not advance it.
        long long file = 0;
        for (const auto& cacheable : project.GetCacheables()) {
            const std::string url = cacheable->GetRemoteUri().toString();
            // The cast tells packages, which have a hash to compare, from other files. A package
            // two projects need is listed once, under the first project.
            if (auto package = std::dynamic_pointer_cast<NT::Classes::AssetBundleWrapper>(cacheable)) {
                inventory_.addPackage(url, package->GetHash().toString(), at.child("package", package->GetName()));
            } else {
                inventory_.add(url, MediaInventory::Type::File, at.child("expansion file", ++file));
            }
        }
    }
}
