/*
 * Groups the app record with its feature, language and tutorial lists, and names each to a visitor
 * through Fields, whose keys must match those of the data.
 */
#pragma once

#include <vector>

#include "app/route/AppLanguage.h"
#include "app/route/OptionalFeature.h"
#include "app/route/QuonApp.h"
#include "app/route/Tutorial.h"

// The app-lookup reply.
struct AppHolder {
    QuonApp app;
    std::vector<OptionalFeature> optional_features;
    std::vector<AppLanguage> app_languages;
    std::vector<Tutorial> tutorials;

    template <class V>
    void Fields(V& v) {
        v("app", app);
        v("optional_features", optional_features);
        v("app_languages", app_languages);
        v("tutorials", tutorials);
    }
};
