#pragma once

#include <any>
#include <chrono>
#include <string>

// A retailer of the app.
struct Retailer {
    std::string name;
    std::string info;
    std::string website;
    std::string subtype;  // category, used by the retailer filter
    int id = 0;
    std::string phone;
    std::string address;
    std::string zip_code;
    std::string city;
    double latitude = 0.0;
    double longitude = 0.0;
    int img_id = 0;
    std::chrono::system_clock::time_point created_at{};  // not read from JSON
    std::chrono::system_clock::time_point updated_at{};  // not read from JSON
    int app_id = 0;
    std::any theme_id;  // not read from JSON
    int state = 0;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("info", info);
        v("website", website);
        v("subtype", subtype);
        v("id", id);
        v("phone", phone);
        v("address", address);
        v("zip_code", zip_code);
        v("city", city);
        v("latitude", latitude);
        v("longitude", longitude);
        v("img_id", img_id);
        v("app_id", app_id);
        v("state", state);
    }
};
