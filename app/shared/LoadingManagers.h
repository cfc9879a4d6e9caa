#pragma once

namespace engine {
class Engine;
}

// How many managers must report that they finished loading before the first screen is
// shown. Each manager adds itself when it wakes. The count belongs to one app run (an
// engine), so a second run in the same process starts from zero.
class LoadingManagers {
public:
    static void add(engine::Engine& engine);
    static int count(engine::Engine& engine);
};
