#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace RerivavOveda::NetworkingToolkit::AWSUtilities {

// What one folder synchronisation decided, object by object, for whoever shows it (the
// command line). Folder marker objects are not listed.
struct FolderSyncReport {
    enum class Decision {
        New,      // no local file or no stamp: downloaded
        Changed,  // listed as changed since the stamp (or a time did not read): downloaded
        UpToDate,
        Outside,  // not under the folder, or a key whose path would leave the local folder
    };
    struct Entry {
        std::string key;
        Decision decision = Decision::New;
        std::filesystem::path localFile;  // empty for keys outside the folder
    };

    // "new", "changed", "up to date", "skipped (outside the folder)"
    static const char* DecisionText(Decision decision);

    int pages = 0;  // listing pages read
    std::vector<Entry> entries;
};

}  // namespace RerivavOveda::NetworkingToolkit::AWSUtilities
