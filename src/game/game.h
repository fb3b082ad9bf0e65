#pragma once
// Where the subsystems are wired together: the game's object templates and scenes.

namespace lf {

class World;
struct ProgramOptions;

// Registers every template and scene of the game into `world`.
void RegisterGame(World& world, const ProgramOptions& options);

}  // namespace lf
