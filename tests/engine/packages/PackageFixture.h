#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/packages/ComponentRegistry.h"
#include "engine/packages/ContentPackage.h"
#include "engine/packages/PackageCache.h"
#include "engine/packages/PackageWriter.h"
#include "tests/support/TempDir.h"

namespace packagetest {

// A component type content packages name: fields set from the package, seen by awake.
struct Spinner : engine::ComponentOf<Spinner> {
    float speed = 1.0f;
    std::string label = "none";
    std::vector<int> steps;
    float speedAtAwake = -1.0f;
    template <class V> void Fields(V& v) {
        v("speed", speed);
        v("label", label);
        v("steps", steps);
    }

protected:
    void awake() override { speedAtAwake = speed; }
};

// A component type without a field list.
struct Marker : engine::ComponentOf<Marker> {};

// A device folder with an engine on it, a source folder to pack and helpers to load.
class PackageFixture : public ::testing::Test {
protected:
    PackageFixture() : engine(device / "device") {
        engine::ComponentRegistry::registerType<Spinner>("Spinner");
        engine::ComponentRegistry::registerType<Marker>("Marker");
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
    }
    ~PackageFixture() override { engine::Log::setEcho(true); }

    // The sample source: a template with components and a child, a scene, a texture.
    std::filesystem::path writeSource(const std::string& name = "poi-content") {
        const std::filesystem::path src = "src-" + name;
        device.write(src / "package.json", R"({"name": ")" + name + R"(", "dependencies": ["shared"]})");
        device.write(src / "templates/PrefabParent.json", R"({
            "tag": "Instantiate", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
            "components": [
                {"type": "Spinner", "fields": {"speed": 4.5, "label": "top", "steps": [1, 2, 3], "unknown": true}},
                {"type": "NoSuchType", "fields": {"x": 1}},
                {"type": "Marker"}
            ],
            "children": [{"name": "VideoPlane", "active": false, "components": [{"type": "Spinner"}]}]
        })");
        device.write(src / "scenes/Museum.json", R"({"roots": [
            {"name": "Floor", "components": [{"type": "Spinner", "fields": {"label": "floor"}}]},
            {"name": "Lamp", "tag": "Light"}
        ]})");
        engine::Texture texture(2, 3);
        texture.setPixel(1, 2, {10, 20, 30, 255});
        device.write(src / "textures/logo.png", texture.encodeToPNG());
        return device / src;
    }

    std::filesystem::path pack(const std::filesystem::path& src, const std::string& file) {
        std::string error;
        auto built = engine::PackageWriter::pack(src, device / file, &error);
        EXPECT_TRUE(built) << error;
        return device / file;
    }

    // Loads through the asynchronous path, stepping frames until it is done.
    std::shared_ptr<engine::PackageRequest> load(const std::filesystem::path& file) {
        auto request = engine::ContentPackage::loadFromFileAsync(engine, file);
        EXPECT_FALSE(request->isDone()) << "a load completes on a later frame";
        EXPECT_TRUE(engine.stepUntil([&] { return request->isDone(); }, 5));
        return request;
    }

    testsupport::TempDir device{"quon-packages"};  // before the engine, which lives in it
    engine::Engine engine;
};

}  // namespace packagetest
