#pragma once

// A record whose local files can be checked.
class ICachable {
public:
    virtual ~ICachable() = default;
    // True when every local file the record needs is present.
    virtual bool isCached() = 0;
};
