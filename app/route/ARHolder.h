/*
 * Groups three record lists and passes each with its key to a visitor, so one Fields template
 * serves whatever visitor type is given.
 */
#pragma once

#include <vector>

#include "app/route/QuonTexture.h"
#include "app/route/Trackable.h"
#include "app/route/VisualAsset.h"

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
