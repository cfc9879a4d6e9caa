#pragma once

#include <string>

// The body of an error reply of the route server.
struct QuonException {
    std::string message;

    template <class V>
    void Fields(V& v) {
        v("message", message);
    }
};
