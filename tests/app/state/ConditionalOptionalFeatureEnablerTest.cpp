/*
 * Checks a component that shows or hides its object depending on whether the app record in a
 * container lists a given feature slug. The choice is made when the component starts, during the
 * first engine step after its creation, and it is not made again when the container is refilled or
 * the object is shown later. A missing container and one that was never filled both lead to a
 * hidden object.
 */
#include "app/state/ConditionalOptionalFeatureEnabler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace {

// Builds an app record whose features carry nothing but a slug, the one field the component's
// choice is tested on.
std::shared_ptr<QuonApp> appWith(std::initializer_list<const char*> slugs) {
    auto app = std::make_shared<QuonApp>();
    for (const char* slug : slugs) {
        OptionalFeature feature;
        feature.slug = slug;
        app->optional_features.push_back(feature);
    }
    return app;
}

class ConditionalOptionalFeatureEnablerTest : public testing::Test {
protected:
    // The container is declared last but is already built here, because member initialisers run
    // before the constructor body.
    ConditionalOptionalFeatureEnablerTest() : engine(device.path()) {
        container->fromQuonApp(appWith({"retailers", "events"}));
    }

    // A switched object with a child, as a menu entry with its label.
    engine::GameObject* switched(const std::string& slug, std::shared_ptr<QuonContainer> with) {
        engine::GameObject* object = engine.createGameObject("entry " + slug);
        engine.createGameObject("label", &object->transform());
        // The fields may be set after the component is added, without an awake batch, because they
        // are first read when it starts in the next step.
        auto* enabler = object->addComponent<ConditionalOptionalFeatureEnabler>();
        enabler->m_Container = std::move(with);
        enabler->m_Slug = slug;
        return object;
    }

    testsupport::TempDir device{"quon-features"};
    engine::Engine engine;
    std::shared_ptr<QuonContainer> container = std::make_shared<QuonContainer>();
};

TEST_F(ConditionalOptionalFeatureEnablerTest, ObjectIsShownExactlyWhenTheAppHasTheSlug) {
    struct Row {
        const char* slug;
        bool shown;
    };
    // Slugs are compared exactly, so a different letter case does not match and an empty slug
    // matches no feature. Each row uses a new object, since an object that has started does not
    // choose again.
    for (const Row& row : {Row{"retailers", true}, Row{"events", true}, Row{"Retailers", false},
                           Row{"RETAILERS", false}, Row{"scanner", false}, Row{"", false}}) {
        SCOPED_TRACE(row.slug);
        engine::GameObject* object = switched(row.slug, container);
        EXPECT_TRUE(object->activeSelf());  // nothing is decided before it starts
        engine.step();
        EXPECT_EQ(object->activeSelf(), row.shown);
        // The label is never switched itself. It disappears because its parent is inactive, which
        // only activeInHierarchy shows.
        EXPECT_EQ(object->transform().children().front()->gameObject().activeInHierarchy(), row.shown);
    }
}

TEST_F(ConditionalOptionalFeatureEnablerTest, DecidesOnceWhenItStarts) {
    engine::GameObject* shown = switched("retailers", container);
    engine::GameObject* hidden = switched("scanner", container);
    engine.step();

    // A later start-up fills the container with another app record.
    container->fromQuonApp(appWith({"scanner"}));
    // The new record is the reverse of the old one for these two slugs, so choosing again would
    // flip both objects.
    engine.step(2);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());

    // Shown again by its screen, it does not start a second time.
    hidden->setActive(true);
    engine.step();
    EXPECT_TRUE(hidden->activeSelf());
}

TEST_F(ConditionalOptionalFeatureEnablerTest, WithoutAContainerTheObjectIsHidden) {
    engine::Log::clearCaptured();
    engine::GameObject* object = switched("retailers", nullptr);
    engine.step();
    EXPECT_FALSE(object->activeSelf());
    EXPECT_TRUE(engine::Log::contains("no container", engine::LogLevel::Warning));
}

TEST_F(ConditionalOptionalFeatureEnablerTest, BeforeTheFirstFillingNoFeatureIsOn) {
    // Here the container exists but holds no features yet, so the slug is not found and the object
    // is hidden as for an unknown slug.
    engine::GameObject* object = switched("retailers", std::make_shared<QuonContainer>());
    engine.step();
    EXPECT_FALSE(object->activeSelf());
}

}  // namespace
