#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

namespace RerivavOveda::PlaceablesToolkit {

// The on-screen log viewer: from its start, once a second, its text shows the last
// SHOWN_LINES lines of the session's log, each ended by a line break, with the scroll view
// it sits in moved to its bottom.
class DebugLogVisualiser : public engine::ComponentOf<DebugLogVisualiser> {
public:
    static constexpr int SHOWN_LINES = 50;

    engine::Ref<engine::TextLabel> m_Text;

    void Refresh();

protected:
    void start() override;
};

}  // namespace RerivavOveda::PlaceablesToolkit
