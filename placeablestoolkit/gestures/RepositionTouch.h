#pragma once

#include "placeablestoolkit/gestures/TouchInfo.h"

namespace RerivavOveda::PlaceablesToolkit {

// A touch that drags its object over the planes.
class RepositionTouch : public TouchInfo {
public:
    using TouchInfo::TouchInfo;
};

}  // namespace RerivavOveda::PlaceablesToolkit
