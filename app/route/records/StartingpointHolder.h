/*
 * Maps the starting-point reply's outer id and nested point to fields for JSON reading.
 */
#pragma once

#include "app/route/records/Startingpoint.h"

// The starting-point reply.
struct StartingpointHolder {
    int id = 0;
    Startingpoint startingpoint;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("startingpoint", startingpoint);
    }
};
