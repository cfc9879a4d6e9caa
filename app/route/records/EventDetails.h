/*
 * Holds the details of one calendar event and maps them to JSON keys of the same names. It is
 * reached through EventHolder, under the key "eventDetails".
 */
#pragma once

#include <any>
#include <chrono>
#include <string>

// An event of the app's calendar.
struct EventDetails {
    std::string name;
    std::string info_text;
    int id = 0;
    // Both dates are kept as the text that was received; nothing here parses or checks them.
    std::string start_date;
    std::string end_date;
    std::any start_id;  // not read from JSON
    int app_id = 0;
    int img_id = 0;
    int status = 0;
    bool deleted = false;
    // Fields does not visit the two time points, so after reading they still hold the clock's
    // epoch, not a real date.
    std::chrono::system_clock::time_point created_at{};  // not read from JSON
    std::chrono::system_clock::time_point updated_at{};  // not read from JSON
    int created_by = 0;
    std::string location_name;
    std::string location_address;
    std::string location_zip_code;
    std::string location_city;
    std::string event_type;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("info_text", info_text);
        v("id", id);
        v("start_date", start_date);
        v("end_date", end_date);
        v("app_id", app_id);
        v("img_id", img_id);
        v("status", status);
        v("deleted", deleted);
        v("created_by", created_by);
        v("location_name", location_name);
        v("location_address", location_address);
        v("location_zip_code", location_zip_code);
        v("location_city", location_city);
        v("event_type", event_type);
    }
};
