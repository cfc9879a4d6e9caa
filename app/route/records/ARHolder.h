/*
 * Groups three record lists under the JSON keys named in Fields, so a visitor that walks the reply
 * reaches the textures, trackables and visual assets in turn.
 */
#pragma once

#include <vector>

#include "app/route/records/QuonTexture.h"
#include "app/route/records/Trackable.h"
#include "app/route/records/VisualAsset.h"

// The AR reply of one POI.
struct ARHolder {
    std::vector<QuonTexture> textures;
    std::vector<Trackable> trackable;
    std::vector<VisualAsset> visual_asset;

    template <class V>
    void Fields(V& v) {
        v("textures", textures);
        v("trackable", trackable);
        v("visual_asset", visual_asset);
    }
};
