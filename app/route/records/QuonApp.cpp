/*
 * Answers questions about the app record from its own lists: which features are on, whether its
 * marker and tutorial images are on disk, and which files to fetch for them.
 */
#include "app/route/records/QuonApp.h"

#include <algorithm>

#include "app/route/records/RecordFiles.h"

using RerivavOveda::NetworkingToolkit::Interfaces::ICacheable;

bool QuonApp::HasFeature(std::string_view slug) const {
    return std::any_of(optional_features.begin(), optional_features.end(),
                       [&](const OptionalFeature& f) { return f.slug == slug; });
}

bool QuonApp::isCached() {
    if (!poi_marker.empty() && !RecordFiles::isPresent(poi_marker)) return false;
    // An entry without an image needs no file, and an app with no tutorials passes, since all_of
    // is true for an empty list.
    return std::all_of(tutorials.begin(), tutorials.end(),
                       [](const Tutorial& t) { return t.image.empty() || RecordFiles::isPresent(t.image); });
}

std::vector<std::shared_ptr<ICacheable>> QuonApp::GetCacheables() {
    std::vector<std::shared_ptr<ICacheable>> cacheables;
    if (!poi_marker.empty()) {
        if (auto wrapper = RecordFiles::fileWrapper(poi_marker)) cacheables.push_back(std::move(wrapper));
    }
    for (const Tutorial& t : tutorials) {
        if (t.image.empty()) continue;
        // A null wrapper is dropped, so one bad URL does not stop the rest.
        if (auto wrapper = RecordFiles::fileWrapper(t.image, t.updated_at)) cacheables.push_back(std::move(wrapper));
    }
    return cacheables;
}
