/*
 * Turns the image's URL into file work by handing it to RecordFiles, or to a RouteFiles list; the
 * location member is not consulted.
 */
#include "app/route/records/QuonImage.h"

#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteFiles.h"

std::filesystem::path QuonImage::getFileLocation() const { return RecordFiles::localFile(url); }

bool QuonImage::isCached() { return url.empty() || RecordFiles::isPresent(url); }

void QuonImage::Delete() {
    if (!url.empty()) RecordFiles::deleteLocalFile(url);
}

void QuonImage::addFilesTo(RouteFiles& files) const { files.addFile(url); }
