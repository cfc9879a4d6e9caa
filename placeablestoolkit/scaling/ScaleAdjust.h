#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "utilities/FloatVariable.h"

namespace RerivavOveda::PlaceablesToolkit {

// Makes its object's size follow a float variable: every frame, local scale = value x the
// local scale the object had when the component started. A value of 1 is the authored size.
class ScaleAdjust : public engine::ComponentOf<ScaleAdjust> {
public:
    using FloatVariable = Utilities::SOArchitecture::Variables::FloatVariable;

    std::shared_ptr<FloatVariable> m_Variable;
    glm::vec3 m_IntialScale{1.0f};

    void SetVariable(std::shared_ptr<FloatVariable> variable) { m_Variable = std::move(variable); }
    // Sets the variable's value; nothing without a variable.
    void SetValue(float value);

protected:
    void start() override;
    void update() override;
};

}  // namespace RerivavOveda::PlaceablesToolkit
