#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quoncli {

// What quon boot saw, as records for --json; texts from the servers are kept as sent (the
// JSON writer escapes them) and escaped only where they are printed.
struct BootReport {
    struct Item {
        std::string kind;  // "package" or "file"
        std::string name;
        bool cached = false;
        template <class V> void Fields(V& v) {
            v("kind", kind);
            v("name", name);
            v("cached", cached);
        }
    };
    struct ProjectEntry {
        std::string name;
        std::string scene;
        std::string template_name;
        std::vector<Item> items;
        template <class V> void Fields(V& v) {
            v("name", name);
            v("scene", scene);
            v("template_name", template_name);
            v("items", items);
        }
    };

    std::vector<std::string> providers;  // the provider of each stretch, in order
    bool initialised = false;
    bool slipstream = false;
    int app_id = 0;
    std::string app_name;
    std::vector<ProjectEntry> projects;
    std::int64_t download_bytes = 0;
    int download_megabytes = 0;
    bool opened = false;
    std::string scene;
    std::vector<std::string> root_objects;
    std::string reason;

    template <class V> void Fields(V& v) {
        v("providers", providers);
        v("initialised", initialised);
        v("slipstream", slipstream);
        v("app_id", app_id);
        v("app_name", app_name);
        v("projects", projects);
        v("download_bytes", download_bytes);
        v("download_megabytes", download_megabytes);
        v("opened", opened);
        v("scene", scene);
        v("root_objects", root_objects);
        v("reason", reason);
    }
};

}  // namespace quoncli
