/*
 * Supplies the POI's header image and the file to cache for it.
 */
#include "app/route/records/AppPoi.h"

#include "app/route/records/RecordFiles.h"
#include "engine/core/Log.h"

using RerivavOveda::NetworkingToolkit::Interfaces::ICacheable;

const QuonImage& AppPoi::GetHeaderImage() const {
    engine::Log::info(image.name);
    return image;
}

std::vector<std::shared_ptr<ICacheable>> AppPoi::GetCacheables() {
    std::vector<std::shared_ptr<ICacheable>> cacheables;
    // Without a URL there is nothing to wrap, and a null wrapper is left out, so callers get no
    // null entries.
    if (image.url.empty()) return cacheables;
    if (auto wrapper = RecordFiles::fileWrapper(image.url, image.updated_at)) cacheables.push_back(std::move(wrapper));
    return cacheables;
}
