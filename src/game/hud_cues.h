#pragma once
// The match HUD's cues for a player in the thick of it: floating damage numbers, the low-health
// pulse, the screen shake on the camera, the first matches' controls hint, "Next wave in N" and
// the edge markers of zombies close by out of sight. Each is a behaviour of its own; this builds
// and wires them into the HUD canvas.

namespace lf {

class GameObject;
class InputManager;
class World;

namespace hud_build {

// `canvas` the HUD canvas: the damage numbers and the pulse go under its bars and buttons, the
// hint, the countdown and the markers over the play field's other cues.
void BuildPlayCues(World& w, GameObject& canvas, InputManager& hud);

}  // namespace hud_build
}  // namespace lf
