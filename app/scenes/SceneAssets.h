#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/media/Texture.h"

// What scene builders share: the data assets listed in Resources and the built-in
// one-colour pictures that stand in for an editor's artwork.
class SceneAssets {
public:
    // The shared asset of that name, made and listed when the root scene has none.
    template <class T>
    static std::shared_ptr<T> shared(engine::Engine& engine, std::string_view name) {
        if (auto found = engine.resources().load<T>(std::string(name))) return found;
        auto made = std::make_shared<T>(std::string(name));
        engine.resources().add(std::string(name), made);
        return made;
    }

    // A square picture of one colour.
    static std::shared_ptr<engine::Texture> solid(int size, engine::Texture::Color32 colour) {
        auto texture = std::make_shared<engine::Texture>(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) texture->setPixel(x, y, colour);
        }
        return texture;
    }
};
