#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "utilities/GameEvent.h"

// Lets the scanner content ask to be closed: it raises the app's "OnExitScanner" event,
// which the root scene listens to.
class PrintMediaInterface : public engine::ComponentOf<PrintMediaInterface> {
public:
    static constexpr std::string_view EXIT_EVENT = "OnExitScanner";

    std::shared_ptr<RerivavOveda::Utilities::SOArchitecture::Events::GameEvent> m_ExitEvent;

    // Bound to the scanner's close control.
    void OnExitScanner();

protected:
    void start() override;
};
