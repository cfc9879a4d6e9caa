/*
 * Maps a texture's cache check and deletion onto its URL's local file.
 */
#include "app/route/QuonTexture.h"

#include "app/route/RecordFiles.h"

bool QuonTexture::isCached() { return RecordFiles::isPresent(url); }

void QuonTexture::Delete() {
    if (!url.empty()) RecordFiles::deleteLocalFile(url);
}
