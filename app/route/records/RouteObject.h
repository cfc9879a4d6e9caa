#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/route/records/CompassImageType.h"
#include "app/route/records/ICachable.h"
#include "app/route/records/IDeletable.h"
#include "app/route/records/IFilterable.h"
#include "app/route/records/IPresentable.h"
#include "app/route/records/Navpoint.h"
#include "app/route/records/QuonImage.h"
#include "app/route/records/RouteDetails.h"
#include "app/route/records/Routepoi.h"
#include "app/route/records/Tutorial.h"
#include "networkingtoolkit/IRequireCaching.h"

class QuonApp;
class RouteFiles;

// One route of a theme, as the routes replies give it. Whether it is on the device is never
// remembered: isCached() works it out again from the stored replies and the local files.
class RouteObject : public ICachable,
                    public IDeletable,
                    public IFilterable,
                    public IPresentable,
                    public RerivavOveda::NetworkingToolkit::Interfaces::IRequireCaching {
public:
    std::string updated_at;
    int id = 0;
    int theme_id = 0;
    std::string name;
    int status = 0;  // 1 = published
    std::vector<Routepoi> routepois;
    std::vector<Navpoint> navigation_points;
    std::vector<Tutorial> tutorials;
    int startingpoint_id = 0;
    RouteDetails route;
    QuonImage image;
    std::vector<std::string> custom_compass_images;  // indexed by CompassImageType
    double price = 0.0;  // not read from JSON; route.price is the one that counts

    const QuonImage& GetHeaderImage() const override { return image; }
    const std::string& GetTitle() const override { return route.name; }
    const std::string& GetInfoText() const override { return route.info_text; }
    const std::vector<Tutorial>& GetTutorials() const { return tutorials; }

    // The mean position of the route's POIs; (0, 0) when it has none.
    platform::GeoCoordinate getCenterPointFromPois() const;

    // The selected POI is kept as its place in routepois, so it stays valid when the POI
    // list is rebuilt or the route is copied. Selecting a POI that is not one of the
    // route's (by object or by id) clears the selection.
    void setSelectedPoi(const Routepoi* poi);
    Routepoi* getSelectedPoi();
    const Routepoi* getSelectedPoi() const;

    bool hasCompassImageType(CompassImageType t) const { return !getCompassImageForType(t).empty(); }
    // The image URL of that type; empty when the route has none.
    const std::string& getCompassImageForType(CompassImageType t) const;
    // The local file of that URL; empty when there is none.
    std::filesystem::path getLocationForCompassImageType(CompassImageType t) const;

    // Clears the found state of every POI (the end of a walk).
    void Reset();

    // True when the route can be walked offline: its POIs, AR records, navigation points and
    // route line rebuild from the replies stored for the current language, and its
    // tutorials, compass images and POIs have all their local files.
    bool isCached() override;
    // The route's own files for the start-up download: the header image once the route's
    // POI reply is stored, then (when the rest rebuilds) its tutorial and compass images.
    // POI media are left to the route download.
    std::vector<std::shared_ptr<RerivavOveda::NetworkingToolkit::Interfaces::ICacheable>> GetCacheables() override;
    // Removes the tutorial and compass images and, of the POIs now held, every one whose
    // files are all present. The header image, route line and stored replies stay.
    void Delete() override;
    // As Delete(), but leaves every file and package that kept lists.
    void DeleteKeeping(const RouteFiles& kept);
    // As Delete(), but leaves what the app still needs: routes share images and packages,
    // so the files of every other route of the app that is on the device stay, as do the
    // start-up files of the app, its routes, retailers and app POIs. The route itself is
    // known by its id, so it may be a copy from an earlier load of the app.
    void DeleteKeepingShared(QuonApp& app);

    template <class V>
    void Fields(V& v) {
        v("updated_at", updated_at);
        v("id", id);
        v("theme_id", theme_id);
        v("name", name);
        v("status", status);
        v("routepois", routepois);
        v("navigation_points", navigation_points);
        v("tutorials", tutorials);
        v("startingpoint_id", startingpoint_id);
        v("route", route);
        v("image", image);
        v("custom_compass_images", custom_compass_images);
    }

private:
    // The rebuild from the stored replies, in two halves because GetCacheables() lists the
    // header image in between. startRebuild empties the lists and gives the stored
    // route-POI reply (none when there is none); finishRebuild reads it and the rest and
    // re-selects the POI that was selected. A missing or unreadable stored reply stops the
    // rebuild there (false).
    struct RebuildStart {
        std::optional<std::string> storedPois;
        std::optional<int> selectedPoiId;
    };
    RebuildStart startRebuild();
    bool finishRebuild(const RebuildStart& start);

    // The tutorial and compass images and the media of the POIs held: of none, of those
    // whose files are all present, or of all.
    enum class PoiMedia { None, Complete, All };
    void addDownloadedFilesTo(RouteFiles& files, PoiMedia pois);

    std::optional<std::size_t> selectedPoiIndex_;  // run time
};
