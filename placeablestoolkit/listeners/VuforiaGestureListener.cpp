/*
 * Forwards each adjustment to the shared helpers: angles turn the rotation target, while a pose's
 * position and rotation both go to the position target.
 */
#include "placeablestoolkit/listeners/VuforiaGestureListener.h"

namespace RerivavOveda::PlaceablesToolkit {

void VuforiaGestureListener::OnPositionAdjust(const PoseInfo& p) { movePositionTarget(p.pose.position); }

void VuforiaGestureListener::OnRotationAdjust(float x, float y, float z) { turnRotationTarget(x, y, z); }

void VuforiaGestureListener::OnRotationAdjust(const PoseInfo& pi) { rotatePositionTarget(pi.pose.rotation); }

}  // namespace RerivavOveda::PlaceablesToolkit
