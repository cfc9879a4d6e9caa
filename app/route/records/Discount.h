/*
 * Carries the coupon's texts, id and active flag between the JSON keys and memory; active stays
 * false until read.
 */
#pragma once

#include <string>

// A retailer's discount coupon.
struct Discount {
    std::string title;
    std::string info;
    int id = 0;
    bool active = false;

    template <class V>
    void Fields(V& v) {
        v("title", title);
        v("info", info);
        v("id", id);
        v("active", active);
    }
};
