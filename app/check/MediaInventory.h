#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/check/RecordPath.h"

class QuonApp;
class RouteObject;

// Every media URL a visitor's device would fetch for an app and its routes, each with the
// kind of file its record says it is and the record that first names it. A URL named by
// several records is listed once, so it is fetched once.
class MediaInventory {
public:
    // File: any kind; only that it answers counts.
    enum class Type { Image, Audio, Video, RouteLine, File };

    struct Item {
        std::string url;
        Type type;
        RecordPath path;
    };
    // A 3D model's content package: its URL and the version hash its record names.
    struct Package {
        std::string url;
        std::string hash;
        RecordPath path;
    };

    // An empty URL names no file and is skipped.
    void add(const std::string& url, Type type, const RecordPath& path);
    void addPackage(const std::string& url, const std::string& hash, const RecordPath& path);

    // The app's own files: POI marker, tutorial images, app POIs, retailers and their
    // discounts, events.
    void addApp(const QuonApp& app, const RecordPath& path);
    // A route's files: header image, tutorials, compass images, route line, and of each POI
    // its images, audio, video, AR textures, content, image target and package.
    void addRoute(const RouteObject& route, const RecordPath& path);

    const std::vector<Item>& items() const { return items_; }
    const std::vector<Package>& packages() const { return packages_; }

private:
    std::vector<Item> items_;
    std::vector<Package> packages_;
    std::set<std::string> listed_;
};
