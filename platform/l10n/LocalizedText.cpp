/*
 * Keeps a refresh callback registered while the component is enabled, so that each applied
 * language updates the label. A non-zero registration_ marks that state; refresh() does nothing
 * without it, so a term set while disabled shows at the next enable.
 */
#include "platform/l10n/LocalizedText.h"

#include <utility>

#include "engine/ui/TextLabel.h"
#include "platform/l10n/Localization.h"

namespace platform {

// A copy is registered by its own onEnable, not by the original's registration.
LocalizedText::LocalizedText(const LocalizedText& other) : ComponentOf(other), term_(other.term_) {}

LocalizedText::~LocalizedText() { unregister(); }

void LocalizedText::setTerm(std::string term) {
    term_ = std::move(term);
    refresh();
}

void LocalizedText::refresh() {
    if (!registration_ || term_.empty()) return;
    auto* label = getComponent<engine::TextLabel>();
    if (!label) return;
    if (auto text = Localization::tryTranslate(term_)) label->setText(std::move(*text));
}

void LocalizedText::onEnable() {
    // Registration comes first because refresh() returns early without it. The callback holds a
    // bare this, so it must be removed before the object goes.
    registration_ = Localization::addLocalizedElement([this] { refresh(); });
    refresh();
}

void LocalizedText::onDisable() { unregister(); }

void LocalizedText::unregister() {
    if (!registration_) return;
    Localization::removeLocalizedElement(registration_);
    // Clearing the id turns a later call, such as the destructor's after onDisable, into a no-op.
    registration_ = 0;
}

}  // namespace platform
