#pragma once

#include <string>

#include "app/route/records/ICachable.h"
#include "app/route/records/IDeletable.h"

class RouteFiles;

// One tutorial page of the app or of a route.
class Tutorial : public ICachable, public IDeletable {
public:
    std::string text;
    std::string image;  // URL of the page image
    std::string updated_at;

    // True when image is empty or its local file is present; a missing file is logged.
    bool isCached() override;
    void Delete() override;
    // Lists the image's local file.
    void addFilesTo(RouteFiles& files) const;

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("image", image);
        v("updated_at", updated_at);
    }
};
