/*
 * Registers the component's own source on awake and removes it on destruction; a copy takes the
 * data but registers separately.
 */
#include "platform/l10n/LanguageSourceComponent.h"

#include "platform/l10n/Localization.h"

namespace platform {

LanguageSourceComponent::LanguageSourceComponent(const LanguageSourceComponent& other)
    : ComponentOf(other), source_(other.source_) {}

// Removal goes by address, so it changes nothing if awake never ran.
LanguageSourceComponent::~LanguageSourceComponent() { Localization::removeSource(source_); }

void LanguageSourceComponent::awake() { Localization::addSource(source_); }

}  // namespace platform
