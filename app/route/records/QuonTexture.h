#pragma once

#include <string>

#include "app/route/records/ICachable.h"
#include "app/route/records/IDeletable.h"

class RouteFiles;

// A texture of a visual asset's content.
class QuonTexture : public ICachable, public IDeletable {
public:
    int id = 0;
    int visual_asset_id = 0;
    std::string name;
    std::string url;
    std::string updated_at;

    // True when url is empty or its local file is present.
    bool isCached() override;
    void Delete() override;
    // Lists url's local file.
    void addFilesTo(RouteFiles& files) const;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("visual_asset_id", visual_asset_id);
        v("name", name);
        v("url", url);
        v("updated_at", updated_at);
    }
};
