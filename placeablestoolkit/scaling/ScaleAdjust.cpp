/*
 * Multiplies the scale captured at start anew each frame, so nothing accumulates: a start scale of
 * 2 with a value of 0.5 stays at 1.
 */
#include "placeablestoolkit/scaling/ScaleAdjust.h"

#include "engine/core/Transform.h"

namespace RerivavOveda::PlaceablesToolkit {

void ScaleAdjust::SetValue(float value) {
    if (m_Variable) m_Variable->SetValue(value);
}

void ScaleAdjust::start() { m_IntialScale = transform().localScale(); }

void ScaleAdjust::update() {
    if (m_Variable) transform().setLocalScale(m_Variable->Value * m_IntialScale);
}

}  // namespace RerivavOveda::PlaceablesToolkit
