/*
 * Links the button on its own object to an event looked up by name at start; the click listener
 * keeps the event itself and uses nothing of this component.
 */
#include "app/screens/navigation/PopButton.h"

#include "app/shared/GameEvent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

void PopButton::start() {
    auto* button = getComponent<engine::Button>();
    auto onPop = engine().resources().load<Generics::Events::GameEvent>("OnPop");
    if (!button || !onPop) {
        engine::Log::warning("The back button has no button or no \"OnPop\" event", this);
        return;
    }
    button->onClick.addListener([onPop] { onPop->Raise(); });
}
