/*
 * Keeps one display name per player index. The constructor and Clear fill the slots with numbered
 * names, and Set falls back to the number when the choice is empty or invalid; Set ignores an
 * index out of range.
 */
#include "net/player_names.h"

#include "shared/player_name.h"

namespace lf {

PlayerNames::PlayerNames() { Clear(); }

const std::string& PlayerNames::NameOf(int index) const {
    return index >= 0 && index < kMaxPlayers ? names_[static_cast<size_t>(index)] : none_;
}

void PlayerNames::Set(int index, std::string_view chosen) {
    if (index < 0 || index >= kMaxPlayers) return;
    std::string& name = names_[static_cast<size_t>(index)];
    if (chosen.empty() || !IsValidPlayerName(chosen))
        name = NumberedPlayerName(index);
    else
        name.assign(chosen);
}

void PlayerNames::Clear() {
    for (int i = 0; i < kMaxPlayers; ++i) names_[static_cast<size_t>(i)] = NumberedPlayerName(i);
}

}  // namespace lf
