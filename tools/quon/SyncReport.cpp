/*
 * Turns the records of a finished sync into either a readable summary or a JSON document; nothing
 * here changes the records.
 */
#include "tools/quon/SyncReport.h"

#include <fmt/format.h>

#include "engine/json/JsonUtility.h"
#include "networkingtoolkit/AWSFolderSync.h"

namespace quoncli {

std::string SyncReport::text() const {
    using RerivavOveda::NetworkingToolkit::AWSUtilities::AWSFolderSync;
    std::string out;
    for (const SyncObject& object : objects) {
        // Keys come from the bucket: no control character reaches the terminal as it is.
        out += fmt::format("{:<28}  {}", object.decision, AWSFolderSync::Printable(object.key));
        // An up-to-date object has a local file but needs no fetch, and a skipped key has no file,
        // so neither gets an arrow; a new one reads "new  a.png -> dir/a.png".
        if (!object.file.empty() && object.decision != "up to date") out += " -> " + AWSFolderSync::Printable(object.file);
        out += "\n";
    }
    out += fmt::format("pages read: {}\n", pages);
    out += fmt::format("downloaded: {} objects, {} bytes\n", downloads, bytes);
    out += fmt::format("listing: {}, batch: {}\n", listing, batch);
    return out;
}

std::string SyncReport::json() const { return engine::JsonUtility::ToJson(*this, true); }

}  // namespace quoncli
