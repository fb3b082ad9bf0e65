#pragma once
// The small builders every part of the match HUD is made of: laid-out elements, pictures,
// labels, panel-framed buttons and key bindings, in the interface colours of the art guide.

#include <string>

#include "hud/input_manager.h"
#include "platform/color.h"
#include "platform/input/keys.h"
#include "platform/object.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

#include <glm/glm.hpp>

namespace lf {

class Animator;
class GameObject;
class Image;
class World;

namespace hud_build {

inline constexpr Color kText{0.91f, 0.85f, 0.69f, 1.0f};         // #E8D9B0
inline constexpr Color kDimText{0.55f, 0.50f, 0.42f, 1.0f};
inline constexpr Color kHealth{0.72f, 0.20f, 0.16f, 1.0f};       // #B8322A
inline constexpr Color kExperience{0.29f, 0.60f, 0.35f, 1.0f};   // #4A9A5A
inline constexpr Color kBarBack{0.08f, 0.07f, 0.06f, 0.85f};
inline constexpr Color kGold{0.91f, 0.69f, 0.29f, 1.0f};         // #E8B04A
inline constexpr Color kCooldownText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kCoolingBack{0.62f, 0.60f, 0.58f, 1.0f};    // the part of a button still cooling
inline constexpr Color kCountdownBack{0.06f, 0.05f, 0.05f, 0.74f};  // behind the countdown's digits

inline constexpr const char* kPanelSprite = "ui/panel";
inline constexpr const char* kRoundButton = "ui/button_round";
inline constexpr const char* kPopupSet = "ui_popup";  // starts hidden (alpha 0)
inline constexpr const char* kPanelSet = "ui_panel";  // starts shown

// An element anchored in its parent, of the given size, at `position` from the anchor.
GameObject& Element(World& w, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 position = {0, 0});
// An element filling its parent.
GameObject& Stretched(World& w, const char* name, GameObject& parent);
// A picture (null: a plain colour); the panel picture is sliced.
Image& AddImage(GameObject& o, const char* sprite, Color color = {}, bool raycast = false);
Label& AddLabel(GameObject& o, std::string text, int size, TextAlign align = TextAlign::MiddleCenter,
                bool bold = false, Color color = kText);
// A label filling its parent.
Label& TextIn(World& w, GameObject& parent, const char* name, std::string text, int size,
              TextAlign align = TextAlign::MiddleCenter, bool bold = false, Color color = kText);
Animator& AddAnimator(GameObject& o, const char* set);
// A panel-framed text button.
Button& TextButton(World& w, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                   glm::vec2 position, const char* text, int fontSize = 28);
// The key, the second key and the gamepad button that press `o`.
void Keys(GameObject& o, Key key, Key alt, PadButton pad);

// Calls f(hud) on a click while the HUD controller exists.
template <class F>
void OnClick(Button& button, Ref<InputManager> hud, F f) {
    button.onClick.AddListener([hud, f] {
        if (InputManager* h = hud.get()) f(*h);
    });
}

}  // namespace hud_build
}  // namespace lf
