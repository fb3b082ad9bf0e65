#pragma once
// A player's keys and gamepad buttons, sent to a TestWorld's Input as the window would send them,
// a single-player match loaded and played to round 1, and the pictures kept for a look.

#include <SDL.h>

#include <string>

#include "shared/codes.h"
#include "support/test_world.h"

namespace lf {
class InputManager;
}

namespace lf::testing {

// Presses and releases `key` (with its key code for the keys an input field edits with: no
// keyboard layout is loaded headless).
void TapKey(World& world, SDL_Scancode key);
// Presses and releases a gamepad button.
void TapPadButton(World& world, SDL_GameControllerButton button);

// Loads the match scene for `hero` in single player as the loading sequence does; returns its HUD.
InputManager* LoadSinglePlayerMatch(TestWorld& tw, Character hero);
// From a loaded match: the first pick (skill 0) made, the panel closed, round 1 begun.
void PlayToRoundOne(TestWorld& tw, InputManager& hud);

// With LF_SHOT=<folder> set: saves the screen as <name>_<width>.png at every window shape the
// game is looked at in (1024 x 768, 1280 x 720, 2400 x 1080, 2960 x 1440), a frame stepped at
// each, and returns to 1280 x 720. Nothing without LF_SHOT.
void KeepPictures(TestWorld& tw, const std::string& name);

}  // namespace lf::testing
