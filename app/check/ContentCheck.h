#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/check/CheckOptions.h"
#include "app/check/CheckReport.h"
#include "app/check/ContentRules.h"
#include "app/check/RecordPath.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class QuonApp;
class ReplyFetch;
namespace RerivavOveda::NetworkingCore::DownloadManagement {
class DownloadManager;
}

// Checks a whole client app on its route server the way a visitor's device meets it: the
// start-up's replies (app, themes, translations, routes, starting points, app POIs,
// retailers, events), every route's details (POIs, navigation points, AR records), every
// media file and content package, then the rules that need no network (geography, prices,
// colours, features, texts in every language). The replies are fetched with the route
// providers' request formats through the download manager's preference-store jobs and
// read as the providers read them. Every fault becomes a finding in the report.
class ContentCheck : public engine::ComponentOf<ContentCheck> {
public:
    // Runs every batch; set by whoever builds the object.
    engine::Ref<RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager> m_DownloadManager;

    // The options and report must outlive the routine. Ends with report.unreachable when
    // the route server gives no reply to the app lookup.
    engine::Routine run(CheckOptions options, CheckReport& report);

private:
    struct Stage;
    engine::Routine checkRoutes(Stage& stage);
    engine::Routine checkOtherLanguages(Stage& stage);
};
