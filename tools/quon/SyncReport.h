#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quoncli {

// What quon sync did, as records: printed as text for people and as JSON (--json).
struct SyncObject {
    std::string key;
    std::string decision;  // new, changed, up to date, skipped (outside the folder)
    std::string file;      // the local file; empty for skipped keys

    template <class V> void Fields(V& v) {
        v("key", key);
        v("decision", decision);
        v("file", file);
    }
};

struct SyncReport {
    std::string bucket;
    std::string folder;
    std::string directory;
    std::string listing;  // ok, failed
    int pages = 0;
    std::vector<SyncObject> objects;
    int downloads = 0;        // objects fetched
    std::int64_t bytes = 0;   // their bytes, as counted before the download
    std::string batch;        // ok, failed, aborted; "none" when nothing was to be fetched

    template <class V> void Fields(V& v) {
        v("bucket", bucket);
        v("folder", folder);
        v("directory", directory);
        v("listing", listing);
        v("pages", pages);
        v("objects", objects);
        v("downloads", downloads);
        v("bytes", bytes);
        v("batch", batch);
    }

    bool succeeded() const { return listing == "ok" && (batch == "ok" || batch == "none"); }
    // One line per object, then the pages, the downloads and the batch's result.
    std::string text() const;
    std::string json() const;
};

}  // namespace quoncli
