#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/media/Texture.h"

namespace engine {

class Engine;

// What the screen shows behind the UI: the picture of a running device camera (the AR
// camera registers itself while it is enabled), otherwise black. One per engine; the
// source shown last is the one seen, and hiding it shows the one before.
class ScreenBackground {
public:
    // The source's current picture, or none while it has nothing to show.
    using Source = std::function<std::shared_ptr<const Texture>()>;

    static ScreenBackground& of(Engine& engine);

    void show(const void* owner, Source source);
    void hide(const void* owner);
    // The picture behind the UI now; none means black.
    std::shared_ptr<const Texture> picture() const;

private:
    struct Entry {
        const void* owner;
        Source source;
    };
    std::vector<Entry> sources_;
};

}  // namespace engine
