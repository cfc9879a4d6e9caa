#pragma once

#include <memory>
#include <string>

#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"

// Shows its scene object only when the loaded app has the optional feature m_Slug (exact
// slug). It decides once, when it starts; a later app record changes nothing.
class ConditionalOptionalFeatureEnabler : public engine::ComponentOf<ConditionalOptionalFeatureEnabler> {
public:
    std::shared_ptr<QuonContainer> m_Container;
    std::string m_Slug;

protected:
    void start() override;
};
