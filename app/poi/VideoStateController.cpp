#include "app/poi/VideoStateController.h"
