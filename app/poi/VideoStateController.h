#pragma once

#include "engine/core/Component.h"

// Marks the object that shows a final video; it has no behaviour of its own.
class VideoStateController : public engine::ComponentOf<VideoStateController> {};
