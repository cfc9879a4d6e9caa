#pragma once

#include "app/route/records/EventDetails.h"
#include "app/route/records/QuonImage.h"

// An event with its image. The server sends the details under "event"; readers rename
// that key to "eventDetails" first.
struct EventHolder {
    QuonImage image;
    EventDetails eventDetails;

    template <class V>
    void Fields(V& v) {
        v("image", image);
        v("eventDetails", eventDetails);
    }
};
