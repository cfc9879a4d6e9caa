#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

// Puts a filter toggle in its default state when the filter panel starts: the toggle's own
// change notification then applies the filter, and the object's first child (the check
// mark) shows exactly when the toggle is on by default.
class FilterableToggleController : public engine::ComponentOf<FilterableToggleController> {
public:
    engine::Ref<engine::Toggle> m_Toggle;  // the toggle on this object when not set
    bool m_OnByDefault = true;

protected:
    void start() override;
};
