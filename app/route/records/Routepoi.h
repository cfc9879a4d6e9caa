#pragma once

#include <filesystem>
#include <string>

#include "app/route/records/ARHolder.h"
#include "app/route/records/ICachable.h"
#include "app/route/records/IDeletable.h"
#include "app/route/records/IJobifier.h"
#include "app/route/records/IPinnable.h"
#include "app/route/records/QuonImage.h"
#include "app/route/records/Trackable.h"
#include "app/route/records/VisualAsset.h"
#include "engine/core/Event.h"

class RouteFiles;

// A POI of a route, with its AR content once the AR reply is applied.
class Routepoi : public ICachable, public IDeletable, public IJobifier, public IPinnable {
public:
    bool wasFound = false;  // run time: found on a treasure hunt
    engine::Event<> found;  // run time: raised when marked found
    Trackable trackable;
    VisualAsset visualAsset;
    int id = 0;
    double latitude = 0.0;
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
    std::filesystem::path videoLocation;  // run time

    void SetFound(bool f);
    void SetTrackable(const Trackable& t) { trackable = t; }
    void SetVisualAsset(const VisualAsset& v) { visualAsset = v; }
    // The local file of treasure_video_url; empty when there is none.
    std::filesystem::path getVideoLocation() const;
    void setVideoLocation(std::filesystem::path file) { videoLocation = std::move(file); }
    // Takes the first trackable, the first visual asset and the textures of an AR reply.
    void fromARHolder(const ARHolder& holder);

    platform::GeoCoordinate GetLatitudeLongitude() const override { return {latitude, longitude}; }
    bool isCached() override;
    void Delete() override;
    // Lists every file and package the POI's media need (AR content, images, audio, video).
    void addFilesTo(RouteFiles& files) const;
    // Not supported: logs an error and gives no jobs.
    JobList toJobList() override;

    template <class V>
    void Fields(V& v) {
        v("trackable", trackable);
        v("visualAsset", visualAsset);
        v("id", id);
        v("latitude", latitude);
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
