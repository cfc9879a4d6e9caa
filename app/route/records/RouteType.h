#pragma once

// The kind of a route, as the route server numbers it.
enum class RouteType {
    Car = 0,
    Walking = 1,
    Bicycle = 2,
};
