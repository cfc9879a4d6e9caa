#include "app/route/records/QuonTexture.h"

#include "app/route/records/RecordFiles.h"

bool QuonTexture::isCached() { return RecordFiles::isPresent(url); }

void QuonTexture::Delete() {
    if (!url.empty()) RecordFiles::deleteLocalFile(url);
}
