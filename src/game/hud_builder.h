#pragma once
// The match HUD: the scene object "InputManager" with its behaviour and every control it refers
// to, on a screen canvas laid out at 1280 x 720 (it scales to a phone in landscape or a desktop
// window): health and experience bars with the level and the level-up button under the round
// labels, the door hint, the floating joystick on the left, the round action buttons on the
// right (with their keys and gamepad buttons), the level-up panel with the seven level boxes of
// the Mage and of the Archer, the pause and defeat popups, the loading fade and the red hit
// overlay.

namespace lf {

class GameObject;
class World;

namespace hud_object {
inline constexpr const char* kHudCanvas = "HudCanvas";
inline constexpr const char* kHealthBar = "HealthBar";
inline constexpr const char* kExpBar = "ExpBar";
inline constexpr const char* kLevelUpButton = "LevelUpButton";
inline constexpr const char* kJoystick = "Joystick";
inline constexpr const char* kLevelUpMenu = "LevelUpMenu";
inline constexpr const char* kLevelItButton = "LevelItButton";
inline constexpr const char* kExitLevelUpButton = "ExitLevelUpButton";
inline constexpr const char* kPausePopup = "PausePopup";
inline constexpr const char* kDeathPopup = "DeathPopup";
inline constexpr const char* kExitButton = "ExitButton";
}  // namespace hud_object

// Builds the HUD into the scene being built (call it inside the scene's build, after the map and
// the main camera). `spawner` is the round controller's object (inactive until round 1); null
// leaves round 1 to nobody (tests of the HUD alone). The round labels' group "TopBars" of the
// scene is used when present, else the HUD makes its own. Returns the "InputManager" object.
GameObject& BuildHud(World& world, GameObject* spawner);

}  // namespace lf
