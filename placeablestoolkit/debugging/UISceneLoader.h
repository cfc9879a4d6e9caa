#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace RerivavOveda::PlaceablesToolkit {

// Loads one more user-interface scene beside the current ones when it starts and makes it
// the active scene. Skipped (OnLoadComplete at once) without a scene name, or in the editor
// when m_SkipInEditor. A scene that does not load is logged as an error and nothing else
// happens.
class UISceneLoader : public engine::ComponentOf<UISceneLoader> {
public:
    static constexpr std::string_view LOG_PREFIX = "[UISceneLoader] ";

    std::string m_SceneName;
    bool m_SkipInEditor = true;
    bool m_Loaded = true;
    engine::Event<> OnLoadComplete;

protected:
    void start() override;

private:
    engine::Routine Load();
};

}  // namespace RerivavOveda::PlaceablesToolkit
