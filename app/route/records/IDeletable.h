#pragma once

// A record whose local files can be removed.
class IDeletable {
public:
    virtual ~IDeletable() = default;
    virtual void Delete() = 0;
};
