#pragma once

#include "app/route/providers/IRouteProvider.h"

// The outcome of a batch a routine waits for: record() is the batch's callback, read once
// the awaited operation has ended.
struct BatchResult {
    bool ok = false;
    bool aborted = false;

    bool succeeded() const { return ok && !aborted; }
    IRouteProvider::BatchCallback record() {
        return [this](bool o, bool a) {
            ok = o;
            aborted = a;
        };
    }
};
