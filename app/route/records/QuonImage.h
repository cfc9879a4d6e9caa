#pragma once

#include <filesystem>
#include <string>

#include "app/route/records/ICachable.h"
#include "app/route/records/IDeletable.h"

class RouteFiles;

// An image of the route server (headers, POI and treasure images, retailer and event images).
class QuonImage : public ICachable, public IDeletable {
public:
    int id = 0;
    std::string name;
    std::string url;
    int app_id = 0;
    std::string created_at;
    std::string updated_at;
    int created_by = 0;
    std::string last_updated_by;
    std::string tag;
    std::filesystem::path location;  // run time

    // The local file of url; empty when url is empty.
    std::filesystem::path getFileLocation() const;

    // True when url is empty or its local file is present.
    bool isCached() override;
    void Delete() override;
    // Lists url's local file.
    void addFilesTo(RouteFiles& files) const;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("url", url);
        v("app_id", app_id);
        v("created_at", created_at);
        v("updated_at", updated_at);
        v("created_by", created_by);
        v("last_updated_by", last_updated_by);
        v("tag", tag);
    }
};
