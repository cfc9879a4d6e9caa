/*
 * Keeps the background sources as a stack in which the last entry supplies the picture.
 */
#include "engine/ui/ScreenBackground.h"

#include "engine/core/Engine.h"

namespace engine {

ScreenBackground& ScreenBackground::of(Engine& engine) {
    if (ScreenBackground* background = engine.findService<ScreenBackground>()) return *background;
    return engine.addService(std::make_shared<ScreenBackground>());
}

void ScreenBackground::show(const void* owner, Source source) {
    // Dropping the old entry first leaves one per owner and moves a repeated show to the top; an
    // empty source therefore just hides.
    hide(owner);
    if (source) sources_.push_back(Entry{owner, std::move(source)});
}

void ScreenBackground::hide(const void* owner) {
    std::erase_if(sources_, [owner](const Entry& e) { return e.owner == owner; });
}

std::shared_ptr<const Texture> ScreenBackground::picture() const {
    if (sources_.empty()) return nullptr;
    auto picture = sources_.back().source();
    // An empty picture becomes none; earlier sources are not tried.
    return picture && !picture->empty() ? picture : nullptr;
}

}  // namespace engine
