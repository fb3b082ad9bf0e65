#pragma once
// What only a LAN match's HUD has: the bar of a fallen player watching a teammate, the end of the
// match for everyone, and the host's question before a leave that ends the match for everyone.
// Built into the HUD canvas over the pause and defeat popups, in that order (the question lies
// over everything it can be asked from).

namespace lf {

class GameObject;
class InputManager;
class World;

namespace hud_build {

void BuildLanPanels(World& w, GameObject& canvas, InputManager& hud);

}  // namespace hud_build
}  // namespace lf
