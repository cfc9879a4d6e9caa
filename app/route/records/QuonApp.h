#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/route/records/AppLanguage.h"
#include "app/route/records/AppPoi.h"
#include "app/route/records/EventHolder.h"
#include "app/route/records/ICachable.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/RetailerHolder.h"
#include "app/route/records/Theme.h"
#include "app/route/records/Tutorial.h"
#include "networkingtoolkit/IRequireCaching.h"

// The client app as the route server knows it; later replies are merged into it.
class QuonApp : public ICachable, public RerivavOveda::NetworkingToolkit::Interfaces::IRequireCaching {
public:
    int id = 0;
    std::string bundle_id;
    std::string zip_url;
    std::vector<Theme> themes;
    int default_user = 0;
    float north_bound = 0.0f;
    float east_bound = 0.0f;
    float west_bound = 0.0f;
    float south_bound = 0.0f;
    std::string poi_marker;  // URL of the POI marker image
    std::vector<OptionalFeature> optional_features;
    std::vector<AppLanguage> app_languages;
    std::vector<Tutorial> tutorials;
    std::vector<RetailerHolder> retailers;
    std::vector<EventHolder> events;
    std::vector<AppPoi> appPois;
    std::string info_text;
    int max_zoom = 0;
    int min_zoom = 0;

    // Exact, case-sensitive comparison of the slugs.
    bool HasFeature(std::string_view slug) const;
    // The POI marker and every tutorial image are present.
    bool isCached() override;
    // The POI marker (undated) and the tutorial images (dated with their updated_at).
    std::vector<std::shared_ptr<RerivavOveda::NetworkingToolkit::Interfaces::ICacheable>> GetCacheables() override;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("bundle_id", bundle_id);
        v("zip_url", zip_url);
        v("themes", themes);
        v("default_user", default_user);
        v("north_bound", north_bound);
        v("east_bound", east_bound);
        v("west_bound", west_bound);
        v("south_bound", south_bound);
        v("poi_marker", poi_marker);
        v("optional_features", optional_features);
        v("app_languages", app_languages);
        v("tutorials", tutorials);
        v("retailers", retailers);
        v("events", events);
        v("appPois", appPois);
        v("info_text", info_text);
        v("max_zoom", max_zoom);
        v("min_zoom", min_zoom);
    }
};
