#pragma once

// What a drop-down lists.
enum class DropdownType {
    Themes = 0,
    RetailerCategories = 1,
};
