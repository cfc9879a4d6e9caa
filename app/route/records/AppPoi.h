/*
 * Holds one POI record that the map, the lists and the file cache each reach through their own
 * interface. Fields pairs the JSON keys with the members, and the overrides read those same
 * members, so until a record has been read they answer with the defaults, such as position (0, 0)
 * and an empty title.
 */
#pragma once

#include <filesystem>
#include <string>

#include "app/route/records/IFilterable.h"
#include "app/route/records/IPinnable.h"
#include "app/route/records/IPresentable.h"
#include "app/route/records/QuonImage.h"
#include "networkingtoolkit/IRequireCaching.h"

// A POI of the app itself, not of a route.
class AppPoi : public IFilterable, public IPinnable, public IPresentable,
               public RerivavOveda::NetworkingToolkit::Interfaces::IRequireCaching {
public:
    int id = 0;
    double latitude = 0.0;
    int subtype = 0;
    double longitude = 0.0;
    std::string name;
    int number = 0;
    std::string info_text;
    bool has_ar = false;
    QuonImage image;
    QuonImage treasure_image;
    QuonImage treasure_inactive_image;
    bool has_audio = false;
    bool is_treasure_final = false;
    std::string audio_url;
    std::string treasure_video_url;
    std::string updated_at;
    // Not visited by Fields, so reading a reply leaves it as it was.
    std::filesystem::path videoLocation;  // run time

    // Latitude goes first because IPinnable fixes x as latitude and y as longitude.
    platform::GeoCoordinate GetLatitudeLongitude() const override { return {latitude, longitude}; }
    // The image; its name goes to the log.
    const QuonImage& GetHeaderImage() const override;
    // Returns a reference to the member, valid only as long as this POI lives and is not moved in
    // memory.
    const std::string& GetTitle() const override { return name; }
    const std::string& GetInfoText() const override { return info_text; }
    // The image's file, dated with its updated_at; nothing when the image has no URL.
    std::vector<std::shared_ptr<RerivavOveda::NetworkingToolkit::Interfaces::ICacheable>> GetCacheables() override;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("latitude", latitude);
        v("subtype", subtype);
        v("longitude", longitude);
        v("name", name);
        v("number", number);
        v("info_text", info_text);
        v("has_ar", has_ar);
        v("image", image);
        v("treasure_image", treasure_image);
        v("treasure_inactive_image", treasure_inactive_image);
        v("has_audio", has_audio);
        v("is_treasure_final", is_treasure_final);
        v("audio_url", audio_url);
        v("treasure_video_url", treasure_video_url);
        v("updated_at", updated_at);
    }
};
