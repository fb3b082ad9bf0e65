#pragma once
// The game's scene list.

namespace lf {

class World;

void RegisterScenes(World& world);

}  // namespace lf
