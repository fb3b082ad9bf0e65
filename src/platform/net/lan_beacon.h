#pragma once
// The LAN beacon: one UDP datagram a host broadcasts well under every 3 s so that players on the
// same network can list its game. Layout (little-endian):
//   0    4 bytes  "LFGB"
//   4    u32      key (the game's; other programs on the port use other keys)
//   8    u16      beacon format version (listeners ignore other formats)
//  10    u16      game port (where the host's server listens; never 0)
//  12    u8       text length n (at most kMaxTextBytes)
//  13    n bytes  the text: the host's name, plain UTF-8 without control characters
//  13+n  u32      the host's game version (its network compatibility value): a listener of
//                 another version still lists the game, as one it cannot join
// Format 3 adds, after the game version:
//  17+n  u8       players in the game (the host counts), at most the limit
//  18+n  u8       the game's player limit (at least 1)
// A listener reads its own format and every older one from format 2 on (a format-2 beacon tells
// no player count: both read 0). Anything else (short, long, other magic, key or format, a length
// that does not match the datagram, text that is not plain, more players than places) is
// ignored by listeners.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

namespace beacon_limits {
inline constexpr size_t kHeaderBytes = 13;
inline constexpr size_t kMaxTextBytes = 48;  // the longest host name a beacon carries
inline constexpr size_t kTrailerBytes = 4;  // the game version after the text
inline constexpr size_t kPlayerBytes = 2;   // format 3: players and limit after the version
inline constexpr size_t kMaxBeaconBytes = kHeaderBytes + kMaxTextBytes + kTrailerBytes + kPlayerBytes;
inline constexpr uint16_t kOldestReadableFormat = 2;
inline constexpr uint16_t kPlayerCountFormat = 3;  // the first format that carries the player count
}  // namespace beacon_limits

struct LanBeacon {
    uint32_t key = 0;
    uint16_t version = 0;
    uint16_t gamePort = 0;
    std::string text;
    uint32_t gameVersion = 0;
    uint8_t players = 0;      // format 3 on; 0 when the beacon does not tell
    uint8_t playerLimit = 0;  // format 3 on; 0 when the beacon does not tell
};

enum class BeaconError { None, TooShort, TooLong, BadMagic, WrongKey, WrongVersion, BadPort, BadLength, BadText, BadPlayers };

// False when the text is too long or not plain, the port is 0, or (format 3 on) the limit is 0 or
// below the players.
bool EncodeBeacon(const LanBeacon& beacon, std::vector<uint8_t>& out);
// Reads format `expectedVersion` and, from format 3 on, the older formats down to 2.
BeaconError ParseBeacon(const uint8_t* data, size_t size, uint32_t expectedKey, uint16_t expectedVersion,
                        LanBeacon& out);
const char* BeaconErrorText(BeaconError error);

// `text` made fit for a beacon: control characters become spaces, invalid UTF-8 is dropped and
// the result is cut, at a character boundary, to kMaxTextBytes.
std::string FitBeaconText(std::string_view text);

}  // namespace lf
