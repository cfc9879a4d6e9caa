/*
 * Maps a sync decision to fixed text; the switch has no default, and a value outside the enum
 * yields an empty string.
 */
#include "networkingtoolkit/FolderSyncReport.h"

namespace RerivavOveda::NetworkingToolkit::AWSUtilities {

const char* FolderSyncReport::DecisionText(Decision decision) {
    switch (decision) {
        case Decision::New: return "new";
        case Decision::Changed: return "changed";
        case Decision::UpToDate: return "up to date";
        case Decision::Outside: return "skipped (outside the folder)";
    }
    return "";
}

}  // namespace RerivavOveda::NetworkingToolkit::AWSUtilities
