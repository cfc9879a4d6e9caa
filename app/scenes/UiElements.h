#pragma once

#include <string>
#include <string_view>

namespace engine {
class Button;
class Engine;
class GameObject;
class InputField;
class RawImage;
class TextLabel;
}  // namespace engine
class TextController;

// The small pieces scene builders make screens of, as an editor's UI menu would create
// them: a rectangle, one stretched over its parent, a text, a button with its caption, a
// one-line input field with its placeholder, a raw image, a rich text, a screen-space canvas.
class UiElements {
public:
    static engine::GameObject* element(engine::Engine& engine, std::string_view name, engine::GameObject* parent);
    // Anchored to every edge of its parent.
    static engine::GameObject* stretched(engine::Engine& engine, std::string_view name, engine::GameObject* parent);
    static engine::TextLabel* label(engine::Engine& engine, std::string_view name, engine::GameObject* parent,
                                    std::string text = {});
    // A button with an image and a "Label" text child showing caption.
    static engine::Button* button(engine::Engine& engine, std::string_view name, engine::GameObject* parent,
                                  std::string caption);
    // A field with "Placeholder" (showing placeholder) and "Text" children.
    static engine::InputField* inputField(engine::Engine& engine, std::string_view name, engine::GameObject* parent,
                                          std::string placeholder = {});
    static engine::RawImage* rawImage(engine::Engine& engine, std::string_view name, engine::GameObject* parent);
    // A text with the controller that shows rich text in it (or in a web view).
    static TextController* textController(engine::Engine& engine, std::string_view name, engine::GameObject* parent);
    // A canvas over the whole screen at the given sorting order.
    static engine::GameObject* canvas(engine::Engine& engine, std::string_view name, int sortingOrder);
};
