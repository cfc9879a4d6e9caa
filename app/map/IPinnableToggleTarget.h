#pragma once

#include <memory>

#include "app/route/records/IPinnable.h"

// What the map needs of the bottom panel: a tap on a global marker shows or hides the
// panel for what the marker stands for. The pinnable is shared so the panel may keep it.
class IPinnableToggleTarget {
public:
    virtual void OnPinnableToggle(std::shared_ptr<const IPinnable> pinnable) = 0;

protected:
    ~IPinnableToggleTarget() = default;
};
