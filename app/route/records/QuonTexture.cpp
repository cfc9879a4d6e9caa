#include "app/route/records/QuonTexture.h"

#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteFiles.h"

// The route download skips an entry without a URL, so it needs no file.
bool QuonTexture::isCached() { return url.empty() || RecordFiles::isPresent(url); }

void QuonTexture::Delete() {
    if (!url.empty()) RecordFiles::deleteLocalFile(url);
}

void QuonTexture::addFilesTo(RouteFiles& files) const { files.addFile(url); }
