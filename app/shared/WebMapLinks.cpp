/*
 * Reads the base address from the settings, or takes the default, and strips trailing slashes
 * because the link paths begin with one.
 */
#include "app/shared/WebMapLinks.h"

#include "engine/settings/Settings.h"

std::string WebMapLinks::baseUrl() {
    std::string base = engine::Settings::shared().getOr(BASE_URL_SETTING, DEFAULT_BASE_URL);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}
