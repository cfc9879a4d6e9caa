/*
 * Ties a tutorial page to its single local file, the image; a page without an image counts as
 * cached with nothing to fetch.
 */
#include "app/route/records/Tutorial.h"

#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteFiles.h"
#include "engine/core/Log.h"

bool Tutorial::isCached() {
    if (image.empty() || RecordFiles::isPresent(image)) return true;
    engine::Log::warning(image + " doesn't exist");
    return false;
}

void Tutorial::Delete() { RecordFiles::deleteLocalFile(image); }

void Tutorial::addFilesTo(RouteFiles& files) const { files.addFile(image); }
