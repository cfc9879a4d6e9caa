#pragma once

// Marker of the records that the list filters accept.
class IFilterable {
public:
    virtual ~IFilterable() = default;
};
