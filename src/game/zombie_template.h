#pragma once
// The zombie object template and its health bar template "Hpbar", and the world-space canvas
// tagged "mapCanvas" the bars are drawn on.
//
// Zombie children, in this order: "Sprite" (the look; arrows stick to it), "FrozenSprite",
// "FrozenAura", "FireParticles", "FireAura", "PoisonParticles", "PoisonAura".
// Hpbar children: "Health" (the health fill image), "Life" with "Fill" (the life-time fill).

namespace lf {

class GameObject;
class World;

inline constexpr const char* kZombieTemplate = "Zombie";
inline constexpr const char* kHpbarTemplate = "Hpbar";
inline constexpr const char* kZombieAnimationSet = "zombie";

GameObject& BuildZombie(World& world);
GameObject& BuildHpbar(World& world);
// The canvas of the zombies' bars: it lies flat on the play field, placed so that a bar at
// canvas point (X + 16.6, Z - 2) sits on the zombie at world (X, Z).
GameObject& CreateMapCanvas(World& world);
void RegisterZombieTemplates(World& world);

}  // namespace lf
