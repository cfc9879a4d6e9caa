/*
 * Lays out real rect transforms on a 400 by 800 screen and compares the resulting sizes and
 * corners with hand-worked numbers. The fixture supplies the canvas and a helper for nested
 * elements; each test adds a layout component to one of them. Groups place their children when
 * setLayout is called, so children and sizes have to be in place first. Corners are indexed with 0
 * at the bottom left and 1 at the top left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Screen.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "tests/support/TempDir.h"

namespace {

struct LayoutFixture : ::testing::Test {
    testsupport::TempDir dir{"quon-layout"};
    engine::Engine engine{dir.path()};
    engine::Canvas* canvas = nullptr;
    void SetUp() override {
        engine::Screen::of(engine).setResolution(400, 800);
        canvas = engine.createGameObject("Canvas")->addComponent<engine::Canvas>();
    }
    // A null parent puts the element directly on the canvas. The component is added after the
    // object has its parent.
    engine::RectTransform* rect(const char* name, engine::RectTransform* parent, glm::vec2 size) {
        auto* go = engine.createGameObject(name, parent ? &parent->transform() : &canvas->transform());
        auto* rt = go->addComponent<engine::RectTransform>();
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(glm::vec2(0.0f));
        return rt;
    }
};

TEST_F(LayoutFixture, VerticalListInAScrollViewScrollsWithinItsContent) {
    auto* viewport = rect("Viewport", nullptr, {300, 200});
    auto* scroll = viewport->gameObject()->addComponent<engine::ScrollRect>();
    auto* content = rect("Content", viewport, {300, 0});
    auto* list = content->gameObject()->addComponent<engine::VerticalLayoutGroup>();
    list->setPadding({10, 10, 5, 5});
    list->setSpacing(10);
    list->setChildControlAcross(true);
    std::vector<engine::RectTransform*> rows;
    for (const char* name : {"a", "b", "c", "d"}) rows.push_back(rect(name, content, {0, 100}));
    // An inactive child takes no room: the height below counts four rows and three gaps.
    rect("hidden", content, {0, 100})->gameObject()->setActive(false);
    EXPECT_EQ(list->preferredSize(), glm::vec2(20, 5 + 4 * 100 + 3 * 10 + 5)) << "rows are still 0 wide";
    // Grows the content to 440, which leaves 440 - 200 = 240 to scroll in the 200 high viewport.
    // The positions below depend on that range.
    content->setSizeDelta({300, list->preferredSize().y});
    list->setLayout();
    EXPECT_EQ(rows[1]->size(), glm::vec2(280, 100)) << "rows span the list inside the padding";
    const glm::vec3 top = content->worldCorners()[1];
    EXPECT_EQ(rows[1]->worldCorners()[1], top + glm::vec3(10, -5 - 100 - 10, 0)) << "second row's top left";

    scroll->setContent(content);
    scroll->setHorizontal(false);
    std::vector<glm::vec2> changes;
    scroll->onValueChanged.addListener([&](glm::vec2 p) { changes.push_back(p); });
    scroll->setVerticalNormalizedPosition(1.0f);  // top of the list in view
    EXPECT_NEAR(content->worldCorners()[1].y, viewport->worldCorners()[1].y, 1e-3f);
    // Positive y moves the content up. Of the 10000 asked for, it stops when the bottom edges
    // meet, and the 50 sideways is dropped.
    scroll->scroll({50, 10000});                  // as far down as it goes, not further; x locked
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_NEAR(content->worldCorners()[0].y, viewport->worldCorners()[0].y, 1e-3f);
    EXPECT_NEAR(content->worldCorners()[0].x, viewport->worldCorners()[0].x, 1e-3f);
    // Moves the content back down by 120 of the 240 range, halfway to the top.
    scroll->scroll({0, -120});
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 120.0f / 240.0f, 1e-4f);
    // One event for each of the three moves: to the top, to the bottom and halfway back.
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(LayoutFixture, HorizontalRowKeepsChildWidthsFromTheLeft) {
    auto* row = rect("row", nullptr, {300, 50});
    auto* group = row->gameObject()->addComponent<engine::HorizontalLayoutGroup>();
    group->setSpacing(4);
    auto* a = rect("a", row, {20, 50});
    auto* b = rect("b", row, {30, 50});
    group->setLayout();
    // The second child starts after the first one's width and the gap, 20 + 4; the rest of the 300
    // wide row stays empty.
    EXPECT_EQ(b->worldCorners()[1] - a->worldCorners()[1], glm::vec3(24, 0, 0));
    EXPECT_EQ(row->worldCorners()[1], a->worldCorners()[1]);
}

TEST_F(LayoutFixture, AspectRatioFitterModes) {
    auto* parent = rect("frame", nullptr, {400, 200});
    auto* image = rect("image", parent, {100, 100});
    auto* fitter = image->gameObject()->addComponent<engine::AspectRatioFitter>();
    using Mode = engine::AspectRatioFitter::AspectMode;
    // The cases share one image, so their order matters. The first turns width 100 into height 50,
    // and the second takes that 50 times 0.5 for a width of 25. In the 400 by 200 parent, ratio 1
    // fits as 200 by 200 but envelops as 400 by 400. Ratio 0 leaves the size of the case before
    // it.
    struct Case {
        Mode mode;
        float ratio;
        glm::vec2 size;
    } cases[] = {
        {Mode::WidthControlsHeight, 2.0f, {100, 50}},
        {Mode::HeightControlsWidth, 0.5f, {25, 50}},
        {Mode::FitInParent, 1.0f, {200, 200}},
        {Mode::EnvelopeParent, 1.0f, {400, 400}},
        {Mode::FitInParent, 4.0f, {400, 100}},
        {Mode::FitInParent, 0.0f, {400, 100}},  // not applied
    };
    for (const auto& c : cases) {
        fitter->setAspectMode(c.mode);
        fitter->setAspectRatio(c.ratio);
        EXPECT_EQ(image->size(), c.size) << static_cast<int>(c.mode) << " " << c.ratio;
    }
}

}  // namespace
