/*
 * Describes one feature entry and names the slugs the code can ask for. QuonApp::HasFeature
 * compares such a slug with the slug member, so a constant must match the server's text to the
 * letter.
 */
#pragma once

#include <string>
#include <string_view>

// A feature the route server has switched on for the app, known by its slug.
struct OptionalFeature {
    static constexpr std::string_view EVENTS = "events";
    static constexpr std::string_view RETAILERS = "retailers";
    static constexpr std::string_view MULTI_LANGUAGE = "multi_language";
    static constexpr std::string_view DISABLED_ACCOUNTS = "disabled_accounts";
    static constexpr std::string_view TREASURE_HUNT = "treasure_hunt";
    static constexpr std::string_view CUSTOM_COMPASS = "custom_compass";
    // The slug differs from the constant's name; the lookup goes by the text "scanner".
    static constexpr std::string_view PRINT_MEDIA = "scanner";
    static constexpr std::string_view ARRANGEMENTS = "arrangements";

    int id = 0;
    std::string name;
    std::string info_text;
    std::string slug;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("info_text", info_text);
        v("slug", slug);
    }
};
