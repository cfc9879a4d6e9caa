#pragma once

#include "engine/core/Component.h"
#include "platform/l10n/LanguageSource.h"

namespace platform {

// Carries a language source on a scene object and makes it one of the sources that
// translations are read from, for as long as the component exists.
class LanguageSourceComponent : public engine::ComponentOf<LanguageSourceComponent> {
public:
    LanguageSourceComponent() = default;
    LanguageSourceComponent(const LanguageSourceComponent& other);
    ~LanguageSourceComponent() override;

    LanguageSource& source() { return source_; }
    const LanguageSource& source() const { return source_; }

protected:
    void awake() override;

private:
    LanguageSource source_;
};

}  // namespace platform
