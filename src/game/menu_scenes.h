#pragma once
// The scenes before the match: the logo (build index 0), the start-up step (build index 1) and
// the main menu "Menu".

namespace lf {

class World;

void RegisterMenuScenes(World& world);

}  // namespace lf
