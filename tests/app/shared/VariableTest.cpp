/*
 * Covers float values held in shared objects, a reference that reads either its own constant or
 * such a shared value, and two components that carry a value on to an image or an animator. The
 * binder tests all write to one progress variable and then step the engine, because the components
 * pick up a new value during a step and not at the assignment. References are wired inside an
 * awake batch so that they are complete when the components wake.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "app/shared/AnimatorParameterSetter.h"
#include "app/shared/FloatReference.h"
#include "app/shared/FloatVariable.h"
#include "app/shared/ImageFillSetter.h"
#include "engine/core/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Image.h"
#include "tests/support/TempDir.h"

using namespace Generics::Variables;

namespace {

std::shared_ptr<FloatVariable> variable(float value) {
    auto v = std::make_shared<FloatVariable>("Progress");
    v->Value = value;
    return v;
}

TEST(FloatVariableTest, SetAndApplyChange) {
    auto v = variable(1.0f);
    v->ApplyChange(0.5f);
    EXPECT_FLOAT_EQ(v->Value, 1.5f);
    // The overload for a variable adds the other one's value, here 1.5 + 2.0 = 3.5, and the
    // temporary is no longer needed after the call.
    v->ApplyChange(*variable(2.0f));
    EXPECT_FLOAT_EQ(v->Value, 3.5f);
    v->SetValue(*variable(-1.0f));
    EXPECT_FLOAT_EQ(v->Value, -1.0f);
    v->SetValue(4.0f);
    EXPECT_FLOAT_EQ(v->Value, 4.0f);
}

TEST(FloatReferenceTest, ConstantOrVariable) {
    FloatReference constant(2.5f);
    EXPECT_TRUE(constant.UseConstant);
    // The reference is passed where a float is expected, so this also covers its implicit
    // conversion.
    EXPECT_FLOAT_EQ(constant, 2.5f);

    auto v = variable(0.25f);
    FloatReference ref;
    ref.UseConstant = false;
    ref.Variable = v;
    EXPECT_FLOAT_EQ(ref.Value(), 0.25f);
    v->Value = 0.75f;
    EXPECT_FLOAT_EQ(ref.Value(), 0.75f) << "read anew at every read";

    // Writing stores the constant, whichever side is read.
    ref.Value(9.0f);
    EXPECT_FLOAT_EQ(ref.ConstantValue, 9.0f);
    EXPECT_FLOAT_EQ(ref.Value(), 0.75f);
    EXPECT_FLOAT_EQ(v->Value, 0.75f);

    ref.Variable.reset();
    EXPECT_FLOAT_EQ(ref.Value(), 0.0f) << "no variable reads as 0";
}

class BinderTest : public ::testing::Test {
protected:
    // Each call adds another object to the same engine and points image at the newest one. Setters
    // from earlier calls keep running and keep adding to changes.
    ImageFillSetter* fillSetter(float min, float max) {
        engine::GameObject* go = engine.createGameObject("fill");
        auto batch = engine.beginAwakeBatch();
        image = go->addComponent<engine::Image>();
        auto* setter = go->addComponent<ImageFillSetter>();
        setter->Variable.UseConstant = false;
        setter->Variable.Variable = progress;
        setter->Min = min;
        setter->Max = max;
        setter->Image = image;
        setter->m_OnValueChanged.addPersistentListener([this] { ++changes; });
        return setter;
    }

    testsupport::TempDir dir{"quon-binders"};
    engine::Engine engine{dir.path()};
    std::shared_ptr<FloatVariable> progress = variable(0.0f);
    engine::Image* image = nullptr;
    int changes = 0;
};

TEST_F(BinderTest, ImageFillFollowsTheValueWithinItsBounds) {
    // The expected fill is (value - min) / (max - min), held within 0 and 1. For 0..100 and 25
    // that is 0.25; for 1..2 the value 0 gives -1, held at 0, and 3 gives 2, held at 1. Reversed
    // bounds need no special case: (0.5 - 2) / (0 - 2) = 0.75. An empty range and a value that is
    // not a number both give 0.
    struct Case {
        float min, max, value, fill;
    } cases[] = {
        {0, 1, 0.5f, 0.5f}, {0, 100, 25, 0.25f}, {1, 2, 0, 0}, {1, 2, 3, 1},
        {5, 5, 5, 0},  // empty range
        {2, 0, 0.5f, 0.75f},  // reversed range
        {0, 1, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " value " << c.value);
        progress->Value = c.value;
        fillSetter(c.min, c.max);
        engine.step();
        EXPECT_FLOAT_EQ(image->fillAmount(), c.fill);
    }
}

TEST_F(BinderTest, ImageFillSetterTellsOfEachChangeOnce) {
    progress->Value = 0.3f;
    fillSetter(0, 1);
    engine.step();
    EXPECT_EQ(changes, 0) << "the value it was created with is no change";
    progress->Value = 0.6f;
    engine.step();
    // The second step sees the same 0.6 again and must not notify.
    engine.step();
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.6f);

    // Without an image the value is still followed.
    fillSetter(0, 1)->Image = nullptr;
    // Two setters now follow progress, the first one and the one without an image. Both report the
    // move to 0.9, so changes goes from 1 to 3.
    progress->Value = 0.9f;
    engine.step();
    EXPECT_EQ(changes, 3);
}

TEST_F(BinderTest, AnimatorParameterSetterDrivesTheFloatEveryFrame) {
    auto controller = std::make_shared<engine::AnimatorController>("Panel");
    controller->addParameter("Progress", engine::AnimatorControllerParameterType::Float);
    controller->addLayer("Base").states.push_back(engine::AnimatorState{"Idle"});

    engine::GameObject* go = engine.createGameObject("panel");
    AnimatorParameterSetter* setter = nullptr;
    engine::Animator* animator = nullptr;
    {
        // The block ends the batch, so the setter wakes only after ParameterName is set. The hash
        // is computed from that name at waking and would be wrong if the name came later.
        auto batch = engine.beginAwakeBatch();
        animator = go->addComponent<engine::Animator>();
        animator->setController(controller);
        setter = go->addComponent<AnimatorParameterSetter>();
        setter->Variable = progress;
        setter->Animator = animator;
        setter->ParameterName = "Progress";
    }
    EXPECT_EQ(setter->parameterHash, engine::Animator::stringToHash("Progress")) << "computed on waking";
    progress->Value = 0.4f;
    engine.step();
    EXPECT_FLOAT_EQ(animator->getFloat("Progress"), 0.4f);
    progress->Value = 0.8f;
    engine.step();
    EXPECT_FLOAT_EQ(animator->getFloat("Progress"), 0.8f);
}

}  // namespace
