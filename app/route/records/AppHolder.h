/*
 * Pairs the app record with three lists that arrive beside it in the reply; QuonApp has lists of
 * the same names, and nothing here copies one to the other.
 */
#pragma once

#include <vector>

#include "app/route/records/AppLanguage.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/Tutorial.h"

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
