/*
 * Checks the text that a version component builds from its version data, the application's version
 * and the engine's name and version. One test goes through a live engine, where a label on the
 * same object receives the text during the first step. Another calls the static text builder
 * directly, and the last runs the component on an object without a label. The version data comes
 * from one helper, so the build time is the same in every test.
 */
#include "app/state/QuonVersionSetter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/TextLabel.h"
#include "tests/support/TempDir.h"

namespace {

std::shared_ptr<QuonVersionInfo> version(float major, float minor, float micro, bool beta) {
    auto info = std::make_shared<QuonVersionInfo>("version");
    info->versionMajor = major;
    info->versionMinor = minor;
    info->versionMicro = micro;
    info->versionBeta = beta;
    info->buildDateTime = "22-12-2026 10:15";
    return info;
}

const std::string ENGINE_LINE =
    std::string(QuonVersionSetter::ENGINE_NAME) + " versie: " + std::string(QuonVersionSetter::ENGINE_VERSION) + "\n";

TEST(QuonVersionSetterTest, WritesTheVersionTextIntoItsLabelWhenItStarts) {
    testsupport::TempDir device{"quon-version"};
    engine::Engine engine(device.path());
    engine.application().setVersion("2.4.0");
    engine::GameObject* object = engine.createGameObject("VersionText");
    auto* label = object->addComponent<engine::TextLabel>();
    object->addComponent<QuonVersionSetter>()->versionInfo = version(1, 2, 3, false);
    // Assigning versionInfo writes nothing by itself; the text appears only once the step below
    // has run the component.
    EXPECT_EQ(label->text(), "");
    engine.step();
    EXPECT_EQ(label->text(),
              "1.2.3\n\nApplicatieversie: 2.4.0\n" + ENGINE_LINE + "Build tijdstip: 22-12-2026 10:15\n");
}

TEST(QuonVersionSetterTest, FirstLineNumbersAndBetaSuffix) {
    struct Row {
        float major, minor, micro;
        bool beta;
        const char* firstLine;
    };
    for (const Row& row : {Row{1, 2, 3, false, "1.2.3"}, Row{1, 2, 3, true, "1.2.3-beta"},
                           Row{0, 10, 0, true, "0.10.0-beta"}, Row{2, 0.5f, 11, false, "2.0.5.11"}}) {
        const std::string text = QuonVersionSetter::VersionText(*version(row.major, row.minor, row.micro, row.beta), "1");
        EXPECT_EQ(text.substr(0, text.find('\n')), row.firstLine);
    }
    EXPECT_NE(QuonVersionSetter::ENGINE_VERSION, "unknown");
}

TEST(QuonVersionSetterTest, WithoutALabelItWarnsAndWritesNothing) {
    testsupport::TempDir device{"quon-version"};
    engine::Engine engine(device.path());
    // The captured log is shared by the whole process, so a warning left by an earlier test could
    // otherwise satisfy the check below.
    engine::Log::clearCaptured();
    engine.createGameObject("VersionText")->addComponent<QuonVersionSetter>()->versionInfo = version(1, 0, 0, false);
    engine.step();
    EXPECT_TRUE(engine::Log::contains("[QuonVersionSetter]", engine::LogLevel::Warning));
}

}  // namespace
