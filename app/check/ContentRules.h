#pragma once

#include <map>
#include <string>
#include <string_view>

#include "app/check/RecordPath.h"

class CheckReport;
class QuonApp;
class RouteObject;
struct ThemeDetails;

// The checks of records that need no network: what the app does with a record that the
// route server sent in a form it cannot use, or that places things where the map never
// shows them.
class ContentRules {
public:
    // Slugs the app knows; another one switches nothing on.
    static void checkFeatures(const QuonApp& app, const RecordPath& path, CheckReport& report);
    // Every language has a code, and with several languages a translation file URL.
    static void checkLanguages(const QuonApp& app, const RecordPath& path, CheckReport& report);
    // The theme's colour is an HTML colour as the engine reads it (#RGB, #RRGGBB, a name...).
    static void checkColour(const ThemeDetails& theme, const RecordPath& path, CheckReport& report);
    // The price is a plain decimal with a point, read the same on every device.
    static void checkPrice(const RouteObject& route, const RecordPath& path, CheckReport& report);
    // Finite coordinates inside the route's bounds (outside: a warning) for the starting
    // point, POIs and navigation points; navigation points name POIs of this route; a
    // treasure hunt has a final POI.
    static void checkRouteGeography(const RouteObject& route, bool ownStartingpoint, const RecordPath& path,
                                    CheckReport& report);
    // App POIs and retailers lie inside the app's bounds.
    static void checkAppGeography(const QuonApp& app, const RecordPath& path, CheckReport& report);

    // The translatable texts of records: path -> field -> text, one map per language.
    using Texts = std::map<std::string, std::map<std::string, std::string>>;
    static void collectTexts(const QuonApp& app, Texts& texts, const RecordPath& path);
    static void collectTexts(const RouteObject& route, Texts& texts, const RecordPath& path);
    // A text that some language has and another lacks is a warning per record and language.
    static void checkTexts(const std::map<std::string, Texts>& byLanguage, CheckReport& report);
    // Terms of some language's translation file that another's lacks, one warning per
    // language listing them.
    static void checkTerms(const std::map<std::string, std::map<std::string, std::string>>& termsByLanguage,
                           const RecordPath& path, CheckReport& report);
};
