#pragma once
// The scenes before the match: the logo (build index 0), the start-up step (build index 1) and
// the main menu "Menu".

namespace lf {

class World;

// bot: the menu gets the autopilot that plays from the intro to the match (--bot).
void RegisterMenuScenes(World& world, bool bot = false);

}  // namespace lf
