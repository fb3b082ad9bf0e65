#pragma once
// The hero object template "Player": body, colliders, animator with the three class animation
// sets, the aiming light, the class-only parts and the projectile spawn point with its nine volley
// points.
//
// Children, in this order: "Glow" (a soft light around the hero), "AimLight" (tag
// "AutoAimTrigger"), "MageOnly", "WarriorOnly" (the sword), "ArcherOnly", "PIP" (tag "PIP") with
// "Volley0".."Volley8". Only the last child has children: the hero's start walks its first
// (direct children + 1) entries in depth-first order and must meet exactly the direct children.

namespace lf {

class GameObject;
class World;

// Animation sets of the classes (assets/animations/<name>.json).
inline constexpr const char* kMageAnimationSet = "hero_mage";
inline constexpr const char* kWarriorAnimationSet = "hero_warrior";
inline constexpr const char* kArcherAnimationSet = "hero_archer";

// The hero's body footprint (a circle on the field), world units.
inline constexpr float kHeroRadius = 0.4f;

GameObject& BuildPlayer(World& world);
void RegisterHeroTemplate(World& world);

}  // namespace lf
