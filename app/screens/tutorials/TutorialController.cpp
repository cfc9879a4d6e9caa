/*
 * Shows the tutorial pages when its object is enabled, unless the stored preference marks them as
 * shown or there are none. ShowTutorial resets that preference and activates the object, which
 * leads into onEnable; shown_ pairs the teardown in onDisable with a build that really took place.
 */
#include "app/screens/tutorials/TutorialController.h"

#include "app/state/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/PaginationManager.h"
#include "platform/analytics/AnalyticsEvents.h"

void TutorialController::awake() { m_OnShowingTutorial = Generics::Events::BoolResponseEvent(); }

void TutorialController::ShowTutorial() {
    ShowTuturial();
    engine::Log::info("Showing tutorial");
}

void TutorialController::ShowTuturial() {
    // Reset before activation, because onEnable reads the value and at 1 would switch the object
    // straight off again.
    engine::Preferences::current().setInt(std::string(SHOW_TUTORIAL_KEY), 0);
    gameObject()->setActive(true);
}

void TutorialController::onEnable() {
    engine::Preferences& prefs = engine::Preferences::current();
    if (prefs.getInt(std::string(SHOW_TUTORIAL_KEY), 0) == 1 || !container || container->GetTutorials().empty()) {
        gameObject()->setActive(false);
        return;
    }
    AnalyticsManager::LogAppEvent(platform::AnalyticsEvents::TUTORIAL_BEGIN);
    m_OnShowingTutorial.invoke(true);
    // Stored when the showing begins, not when it ends, so a tutorial left half-way does not come
    // back by itself.
    prefs.setInt(std::string(SHOW_TUTORIAL_KEY), 1);
    // onDisable takes down only the pages, so dots from an earlier showing are cleared here before
    // new ones are added.
    if (engine::PaginationManager* dots = pagination()) dots->clear();
    buildPages(container->GetTutorials(), false);
    shown_ = true;
}

void TutorialController::onDisable() {
    // Only a tutorial that was built has pages to take down and a notification to end:
    // one that turned itself off at once never raised true.
    if (!shown_) return;
    shown_ = false;
    destroyPages();
    m_OnShowingTutorial.invoke(false);
}
