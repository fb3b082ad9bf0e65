#pragma once
// Tags of scene objects.

namespace lf::tag {

inline constexpr const char* kSpawner = "SPAWNER";  // the round controller
inline constexpr const char* kSpawn = "Spawn";      // spawn points
inline constexpr const char* kPuerta = "Puerta";    // doors
inline constexpr const char* kPlayer = "Player";    // heroes
inline constexpr const char* kZombie = "Zombie";
inline constexpr const char* kPet = "Pet";
inline constexpr const char* kMapCanvas = "mapCanvas";    // canvas of the zombies' health bars
inline constexpr const char* kDmgTexture = "DmgTexture";  // red hit overlay
inline constexpr const char* kPIP = "PIP";                // a hero's projectile spawn point
inline constexpr const char* kMageOnly = "MageOnly";
inline constexpr const char* kWarriorOnly = "WarriorOnly";  // the Warrior's sword among them
inline constexpr const char* kArcherOnly = "ArcherOnly";
inline constexpr const char* kAutoAimTrigger = "AutoAimTrigger";  // a hero's aiming light
inline constexpr const char* kProyectil = "Proyectil";            // arrows
inline constexpr const char* kPared = "Pared";                    // walls
inline constexpr const char* kStuff = "Stuff";                    // props
inline constexpr const char* kVentanaHabilitada = "VentanaHabilitada";
inline constexpr const char* kVentanaInhabilitada = "VentanaInhabilitada";
inline constexpr const char* kLuzActivada = "LuzActivada";  // a lit round-gated light

}  // namespace lf::tag
