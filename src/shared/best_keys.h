#pragma once
// The player's best matches, one pair per hero class: keys of the settings store of their own
// ("Best." + class + ".Round" / ".Kills"), never the keys the menus and the match pass on.

namespace lf::best_key {

// The keys of a character code; null for a code that is not a class (the fourth slot and beyond).
constexpr const char* Round(int character) {
    switch (character) {
        case 0: return "Best.Mage.Round";
        case 1: return "Best.Warrior.Round";
        case 2: return "Best.Archer.Round";
        default: return nullptr;
    }
}
constexpr const char* Kills(int character) {
    switch (character) {
        case 0: return "Best.Mage.Kills";
        case 1: return "Best.Warrior.Kills";
        case 2: return "Best.Archer.Kills";
        default: return nullptr;
    }
}

}  // namespace lf::best_key
