#include "app/shared/AnimatorParameterSetter.h"

namespace Generics::Variables {

void AnimatorParameterSetter::OnValidate() { parameterHash = engine::Animator::stringToHash(ParameterName); }

// Also done on waking, so that an object built without validation still drives the
// parameter it names.
void AnimatorParameterSetter::awake() {
    if (!ParameterName.empty()) OnValidate();
}

void AnimatorParameterSetter::update() {
    if (Animator && Variable) Animator->setFloat(parameterHash, Variable->Value);
}

}  // namespace Generics::Variables
