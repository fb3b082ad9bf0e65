#pragma once
// The one rule for what can be started: map 0 with a character other than the Warrior (1) and the
// unplayable fourth slot (3). The selection panel's play buttons and the lobby's start button
// all apply it.

#include "platform/settings.h"
#include "shared/settings_keys.h"

namespace lf {

inline bool IsPlayableSelection(int map, int character) {
    return map == 0 && character != 1 && character != 3;
}

// Why a selection cannot be started, in words for the player; empty when it can.
inline const char* UnplayableReason(int map, int character) {
    if (map != 0) return "Burgh is coming soon: choose the Castle to play.";
    if (character == 1) return "The Warrior is coming soon: choose the Mage or the Archer.";
    if (character == 3) return "This hero is coming soon: choose the Mage or the Archer.";
    return "";
}

inline bool IsPlayableSelection(const Settings& settings) {
    return IsPlayableSelection(settings.GetInt(settings_key::kMap),
                               settings.GetInt(settings_key::kCharacter));
}

}  // namespace lf
