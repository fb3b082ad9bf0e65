#pragma once
// The match HUD's panels and popups: the level-up panel with the level boxes of the Mage and of
// the Archer, the round banner, and the pause and defeat popups over a dark veil.

#include <glm/vec2.hpp>

#include "shared/codes.h"

namespace lf {

class GameObject;
class InputManager;
class Selectable;
class World;

namespace hud_build {

GameObject& BuildLevelUpPanel(World& w, GameObject& canvas, InputManager& hud, Character c);
// The "Round N" banner, over the field and under every popup; it takes no pointer.
void BuildRoundBanner(World& w, GameObject& canvas, InputManager& hud);
// The pause popup: Resume, Options and Exit, one under the other. `pauseKey` is the control
// the Options panel hands the keys back to when it closes.
void BuildPausePopup(World& w, GameObject& canvas, InputManager& hud, Selectable* pauseKey);
void BuildDefeatPopup(World& w, GameObject& canvas, InputManager& hud);
// A popup over a dark veil covering the whole window: the veil fades and grows with the popup
// and, while shown, takes the pointer so nothing of the match under it is pressed. The popup's
// own object keeps the panel's size, so its buttons and lines are laid out in it as usual.
GameObject& PopupWithVeil(World& w, GameObject& canvas, const char* name, glm::vec2 size, const char* title);

}  // namespace hud_build
}  // namespace lf
