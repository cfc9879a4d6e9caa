/*
 * Stamps each touch with its start time and compares its age with a limit in milliseconds; at
 * exactly the limit both tests are false.
 */
#include "placeablestoolkit/gestures/TouchInfo.h"

#include <chrono>

#include "placeablestoolkit/listeners/AbstractGestureListener.h"

namespace RerivavOveda::PlaceablesToolkit {

TouchInfo::TouchInfo(AbstractGestureListener* l) : listener(l), initiatedAt(engine::Clock::localNow()) {}

// Counted in fractions, so 250.4 ms is above a threshold of 250.
double TouchInfo::millisecondsSince() const {
    return std::chrono::duration<double, std::milli>(engine::Clock::localNow() - initiatedAt).count();
}

bool TouchInfo::IsAboveThreshold(int ms) const { return millisecondsSince() > ms; }

bool TouchInfo::IsBelowThreshold(int ms) const { return millisecondsSince() < ms; }

}  // namespace RerivavOveda::PlaceablesToolkit
