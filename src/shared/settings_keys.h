#pragma once
// Keys of the settings store (integers; an absent key reads 0).

namespace lf::settings_key {

inline constexpr const char* kMultiplayer = "Multiplayer";      // 0 single player, 1 LAN game
inline constexpr const char* kCurrentPlayer = "CurrentPlayer";  // this phone's player index
inline constexpr const char* kCantPlayers = "CantPlayers";      // number of players
inline constexpr const char* kCharacter = "Character";          // character code
inline constexpr const char* kMap = "Map";                      // 0 Castle, 1 Burgh
inline constexpr const char* kMatchNumber = "MatchNumber";      // loadings started

}  // namespace lf::settings_key
