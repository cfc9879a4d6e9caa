#include "app/state/ConditionalOptionalFeatureEnabler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void ConditionalOptionalFeatureEnabler::start() {
    // Without a container there is no app that has the feature: the object stays hidden.
    if (!m_Container) engine::Log::warning("[ConditionalOptionalFeatureEnabler] no container set", this);
    const bool hasFeature = m_Container && m_Container->serverApp && m_Container->serverApp->HasFeature(m_Slug);
    gameObject()->setActive(hasFeature);
}
