#pragma once
// A player's name, as the Options panel keeps it and the lobby sends it: plain text (no control
// characters, valid UTF-8) of at most 16 characters without spaces at either end. The empty name
// is the default: the player is then called by its number in the game ("Player 2").

#include <cstddef>
#include <string>
#include <string_view>

namespace lf {

namespace player_name {
inline constexpr int kMaxCharacters = 16;
inline constexpr size_t kMaxBytes = 4 * kMaxCharacters;  // the longest a name is in UTF-8
}  // namespace player_name

// True for a name as stored and sent (the empty name included).
bool IsValidPlayerName(std::string_view name);
// What was typed, with the spaces at its ends removed.
std::string TrimPlayerName(std::string_view typed);
// "Player 1" for index 0.
std::string NumberedPlayerName(int index);

}  // namespace lf
