/*
 * Attaches a localised-text component to its object at start and hands it the term; without a
 * label it does nothing.
 */
#include "app/screens/settings/LocalizationInitializer.h"

#include "app/shared/TextCase.h"
#include "engine/core/GameObject.h"

void LocalizationInitializer::start() {
    t = getComponent<engine::TextLabel>();
    if (!t) return;
    l = gameObject()->addComponent<platform::LocalizedText>();
    l->setTerm(localizationTerm);
    if (toUpper) t->setText(TextCase::ToUpper(t->text()));
}
