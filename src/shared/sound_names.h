#pragma once
// The game's sounds by clip name (files <name>.wav made by scripts/make-sounds).

#include <string_view>

namespace lf::sound_name {

// Music (loops)
inline constexpr const char* kMenuMusic = "menu_music";
inline constexpr const char* kMatchMusic = "match_music";

// The interface
inline constexpr const char* kClick = "click";

// Attacks
inline constexpr const char* kBoltCast = "bolt_cast";
inline constexpr const char* kBoltHit = "bolt_hit";
inline constexpr const char* kFireCast = "fire_cast";
inline constexpr const char* kFireExplosion = "fire_explosion";
inline constexpr const char* kPoisonCloud = "poison_cloud";
inline constexpr const char* kFreeze = "freeze";
inline constexpr const char* kArrowShot = "arrow_shot";
inline constexpr const char* kArrowHitWall = "arrow_hit_wall";
inline constexpr const char* kArrowHitZombie = "arrow_hit_zombie";
inline constexpr const char* kVolley = "volley";
inline constexpr const char* kTrapSet = "trap_set";
inline constexpr const char* kTrapSnap = "trap_snap";
inline constexpr const char* kSwordSwing = "sword_swing";
inline constexpr const char* kSwordHit = "sword_hit";

// Zombies
inline constexpr const char* kZombieHit = "zombie_hit";
// Zombie plays this instead of the hit sound when damage kills; a zombie that reaches its life
// time-out leaves without it.
inline constexpr const char* kZombieDeath = "zombie_death";
// Repeats after kGroanEvery plus a position-based delay of less than 8 s.
inline constexpr const char* kZombieGroan = "zombie_groan";

// The hero
inline constexpr const char* kHeroHurt = "hero_hurt";
inline constexpr const char* kHeroDeath = "hero_death";
inline constexpr const char* kHeartbeat = "heartbeat";  // repeated while the hero's health is low

// The map and the round
inline constexpr const char* kBoardBreak = "board_break";
inline constexpr const char* kWindowRepair = "window_repair";
inline constexpr const char* kDoorOpen = "door_open";
inline constexpr const char* kLevelUp = "level_up";
inline constexpr const char* kPickConfirm = "pick_confirm";
inline constexpr const char* kRoundStart = "round_start";
inline constexpr const char* kDefeat = "defeat";

// Loaded when the match scene is built, so that none is read from disk, nor its playing room made,
// while the match runs: the sounds of things in the world (played pitched and panned), then the
// interface's and the round's (played as recorded).
inline constexpr std::string_view kMatchWorldSounds[] = {
    kBoltCast,       kBoltHit,  kFireCast,  kFireExplosion, kPoisonCloud,  kFreeze,   kArrowShot, kArrowHitWall,
    kArrowHitZombie, kVolley,   kTrapSet,   kTrapSnap,      kSwordSwing,   kSwordHit, kZombieHit, kZombieDeath,
    kZombieGroan,    kHeroHurt, kHeroDeath, kBoardBreak,    kWindowRepair, kDoorOpen,
};
inline constexpr std::string_view kMatchInterfaceSounds[] = {
    kClick, kHeartbeat, kLevelUp, kPickConfirm, kRoundStart, kDefeat,
};

}  // namespace lf::sound_name
