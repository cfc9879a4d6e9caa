/*
 * Writes the size of a set into a label, polling the size in update(); a missing set counts as 0.
 */
#include "app/shared/ThingMonitor.h"

#include <string>

namespace Generics::Sets {

int ThingMonitor::count() const { return Set ? static_cast<int>(Set->Items.size()) : 0; }

void ThingMonitor::UpdateText() {
    if (Text) Text->setText("There are " + std::to_string(count()) + " things.");
}

void ThingMonitor::onEnable() { UpdateText(); }

void ThingMonitor::update() {
    // previousCount starts at -1, which no count equals, so the first update() writes even for an
    // empty set.
    if (previousCount == count()) return;
    UpdateText();
    previousCount = count();
}

}  // namespace Generics::Sets
