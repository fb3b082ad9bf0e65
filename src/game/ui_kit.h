#pragma once
// Small helpers for building interface elements in scene builders: panels, labels, buttons and
// bars in the game's look (panel #2A2622 with a bronze rim, text #E8D9B0).

#include <functional>
#include <string>

#include "platform/color.h"
#include "platform/ui/rect_transform.h"

namespace lf {

class Button;
class InputField;
class Label;
class Slider;
class World;

namespace ui_kit {

inline const Color kText = Color::Hex(0xE8D9B0FF);
inline const Color kPanel = Color::Hex(0x2A2622FF);
inline const Color kRim = Color::Hex(0x8A6A3AFF);

// A screen-space canvas filling the window.
GameObject& MakeCanvas(World& world, const std::string& name, int sortingOrder);
// A sliced panel picture at `anchor`, `size` canvas units, pivot at `position` from the anchor.
RectTransform& MakePanel(World& world, const std::string& name, GameObject* parent, glm::vec2 anchor,
                         glm::vec2 size, glm::vec2 position = {0, 0});
Label& MakeLabel(World& world, const std::string& name, GameObject* parent, const std::string& text,
                 int fontSize, glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0});
// A button with a caption; `onClick` runs on every click, after the click sound.
Button& MakeButton(World& world, const std::string& name, GameObject* parent, const std::string& caption,
                   glm::vec2 anchor, glm::vec2 size, glm::vec2 position, std::function<void()> onClick,
                   const Color& tint = Color::Hex(0x8A6A3AFF));
// A one-line input field in a bronze rim (a sibling named name + "Rim"), with its text and
// placeholder labels.
InputField& MakeInputField(World& world, const std::string& name, GameObject* parent, const std::string& placeholderText,
                           glm::vec2 anchor, glm::vec2 size, glm::vec2 position);
// A horizontal bar (a non-interactable slider) with a background and a fill.
Slider& MakeBar(World& world, const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 size,
                glm::vec2 position, const Color& fill);

}  // namespace ui_kit
}  // namespace lf
