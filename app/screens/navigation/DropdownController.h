#pragma once

#include "app/screens/navigation/DropdownType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

// A drop-down opened and closed by its animator (states and triggers "Open" and "Close"),
// with an arrow that points down while it is closed and up while it is open, and the
// current selection's text.
class DropdownController : public engine::ComponentOf<DropdownController> {
public:
    static constexpr const char* OPEN = "Open";
    static constexpr const char* CLOSE = "Close";

    // Set in the scene.
    DropdownType m_Type = DropdownType::Themes;
    // Before the first opening the animator may be in neither state.
    bool initial = true;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Image> arrow;
    engine::Ref<engine::TextLabel> m_CurrentSelectionText;

    // Opens a closed (or never opened) drop-down, closes an open one; in any other state
    // (moving between the two) nothing happens.
    void OnDropdownClick();
    void CloseIfOpen();
    void SetCurrentSelectionText(const std::string& text);

protected:
    void start() override;

private:
    bool isIn(const char* state) const;
    void pointArrow(bool open);
};
