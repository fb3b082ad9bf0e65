#pragma once
// Physics layers the game's code sets on objects (0..31).

namespace lf::layer {

inline constexpr int kDefault = 0;
// The heroes' projectiles: arrows (set again at every shot), bolts and fire spells. They pass
// through heroes and each other (see RegisterAttackTemplates).
inline constexpr int kArrows = 17;
inline constexpr int kHeroes = 10;  // hero bodies
// A LAN teammate's hero on this phone (a puppet that follows its owner's phone): zombies meet it,
// but it neither blocks the own hero nor other puppets, and projectiles pass it as they pass
// heroes (see RegisterHeroTemplate).
inline constexpr int kPuppets = 11;
// A LAN teammate's hero on the host while its player has not made the first pick (the host may
// begin the rounds before): hidden on its owner's phone, so not in play: it meets nothing and the
// zombies do not chase it (see RegisterHeroTemplate, Movement::TakeTeammatePick).
inline constexpr int kOutOfPlay = 12;
// The map: solid walls, props, doors and window boards (they cast the lights' shadows), and the
// triggers of doors and windows that heroes touch (they cast none).
inline constexpr int kMapSolid = 8;
inline constexpr int kMapTrigger = 9;
inline constexpr int kMapLowSolid = 10;  // low props: solid, but light passes over them

}  // namespace lf::layer
