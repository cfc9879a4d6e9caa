#pragma once

#include <chrono>
#include <string>

// A language the app offers, with the URL of its translation file.
struct AppLanguage {
    int id = 0;
    std::string name;             // as the localisation store knows it, e.g. "Nederlands"
    std::string translated_name;  // shown in the language list
    std::string locale;           // language code, e.g. "nl"
    std::chrono::system_clock::time_point updated_at{};  // not read from JSON
    std::string json_url;         // flat JSON object: term -> text

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("translated_name", translated_name);
        v("locale", locale);
        v("json_url", json_url);
    }
};
