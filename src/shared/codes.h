#pragma once
// Codes and indices that travel between subsystems.

namespace lf {

// Hero class, stored under the settings key "Character". The lobby can also show 3, a fourth
// slot that is never playable.
enum class Character : int { Mage = 0, Warrior = 1, Archer = 2, Fourth = 3 };
inline constexpr int kCharacterCodeCount = 4;

// Index of a player in a match: 0..3; 0 in single player and for the host.
inline constexpr int kMinPlayerIndex = 0;
inline constexpr int kMaxPlayerIndex = 3;
inline constexpr int kMaxPlayers = 4;

// Values a zombie's `killedBy` takes besides a player index.
inline constexpr int kKilledByTimeOut = 5;  // died of its 90 s life time-out
inline constexpr int kKilledByNobody = 6;   // not dead yet

// Attack kinds (`spell`), the second index of the zombies' damage and push gates.
namespace attack_kind {
inline constexpr int kBasic = 0;         // Mage bolt, Archer single arrow
inline constexpr int kFireSpellHit = 1;  // direct hit of the fire spell
inline constexpr int kFreezeOrTrap = 2;
inline constexpr int kVolleyArrow = 3;
inline constexpr int kPet = 4;
inline constexpr int kDamageOverTime = 5;  // poison and burn ticks
inline constexpr int kFireArea = 6;
inline constexpr int kPoisonCloudPush = 7;
inline constexpr int kSword = 8;  // the Warrior's blade: gates of its own (a template value)
inline constexpr int kCount = 10;  // kinds 0..9 have table entries
}  // namespace attack_kind

// Rows of the zombies' gate tables: player indices 0..3 and the values 5 and 6 above.
inline constexpr int kDealerSlots = 7;

// Ability index, the argument of `AbilityUse`.
namespace ability {
inline constexpr int kBasic = 0;
inline constexpr int kFirstSpell = 1;
inline constexpr int kSecondSpell = 2;
}  // namespace ability

// Skill ids: the `ID` of a skill button and the argument of `SkillUpgraded`. 8 and 9 are unused.
namespace skill {
inline constexpr int kBasicAttack = 0;
inline constexpr int kFirstSpellA = 1;
inline constexpr int kFirstSpellB = 2;
inline constexpr int kSecondSpellA = 3;
inline constexpr int kSecondSpellB = 4;
inline constexpr int kBasicUpgrade = 5;
inline constexpr int kFirstSpellUpgrade = 6;
inline constexpr int kSecondSpellUpgrade = 7;
inline constexpr int kFirstPassiveA = 10;
inline constexpr int kFirstPassiveB = 11;
inline constexpr int kSecondPassiveA = 12;
inline constexpr int kSecondPassiveB = 13;
inline constexpr int kFirstPassiveUpgrade = 14;
inline constexpr int kSecondPassiveUpgrade = 15;
inline constexpr bool IsValid(int id) { return (id >= 0 && id <= 7) || (id >= 10 && id <= 15); }
}  // namespace skill

// Maps: 0 "Castle", 1 "Burgh" (exists, never started from the menus).
enum class MapId : int { Castle = 0, Burgh = 1 };

}  // namespace lf
