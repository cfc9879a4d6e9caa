#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/LocalizedText.h"

// Makes a plain text element follow a localisation term.
class LocalizationInitializer : public engine::ComponentOf<LocalizationInitializer> {
public:
    engine::Ref<engine::TextLabel> t;
    engine::Ref<platform::LocalizedText> l;
    bool toUpper = false;
    std::string localizationTerm;

protected:
    void start() override;
};
