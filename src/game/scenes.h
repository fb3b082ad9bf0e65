#pragma once
// The game's scene list.

namespace lf {

class World;

// bot: the match scene gets the autopilot (--bot).
void RegisterScenes(World& world, bool bot = false);

}  // namespace lf
