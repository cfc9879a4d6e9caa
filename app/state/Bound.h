#pragma once

// A side of the app's map bounds, as QuonContainer::getBound reads it.
enum class Bound { North = 0, East = 1, South = 2, West = 3 };
