#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "networkingtoolkit/ICacheable.h"

// The local files and content packages of records, gathered before anything is deleted:
// routes share files and packages, so one route's delete removes only what no route still
// on the device needs (deleteExcept).
class RouteFiles {
public:
    // The local file of the URL text; a text without one adds nothing.
    void addFile(std::string_view url);
    // The package of the URL under its name in the engine's content-package cache, with the
    // version hash text the record gives; a URL that names no package adds nothing.
    void addPackage(std::string_view url, std::string_view hashText);
    // The local files of the cacheables' remote URLs.
    void addCacheables(const std::vector<std::shared_ptr<RerivavOveda::NetworkingToolkit::Interfaces::ICacheable>>& cacheables);

    bool hasFile(const std::filesystem::path& file) const { return files_.contains(file); }
    bool hasPackage(const std::string& name) const { return packages_.contains(name); }

    // Deletes each listed file that exists and clears each listed package whose recorded
    // version is cached (every version of its name goes), leaving whatever kept lists.
    void deleteExcept(const RouteFiles& kept) const;

    // The package's name in the cache: the last segment of its URL's path.
    static std::optional<std::string> packageName(std::string_view url);

private:
    std::set<std::filesystem::path> files_;
    std::map<std::string, std::string> packages_;  // cache name -> version hash text
};
