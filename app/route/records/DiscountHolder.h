/*
 * Nests a coupon and its image under their own keys; RetailerHolder lists the image's file for
 * caching.
 */
#pragma once

#include "app/route/records/Discount.h"
#include "app/route/records/QuonImage.h"

// A discount with its image.
struct DiscountHolder {
    int id = 0;
    Discount discount;
    QuonImage image;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("discount", discount);
        v("image", image);
    }
};
