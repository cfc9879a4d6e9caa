#pragma once

// Index of a route's custom compass image in RouteObject::custom_compass_images.
enum class CompassImageType {
    CompassBackground = 0,
    CompassArrow = 1,
    CompassOverlay = 2,
    Background = 3,
};
