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
// Anything else (short, long, other magic, key or format, a length that does not match the
// datagram, text that is not plain) is ignored by listeners.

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
inline constexpr size_t kMaxBeaconBytes = kHeaderBytes + kMaxTextBytes + kTrailerBytes;
}  // namespace beacon_limits

struct LanBeacon {
    uint32_t key = 0;
    uint16_t version = 0;
    uint16_t gamePort = 0;
    std::string text;
    uint32_t gameVersion = 0;
};

enum class BeaconError { None, TooShort, TooLong, BadMagic, WrongKey, WrongVersion, BadPort, BadLength, BadText };

// False when the text is too long or not plain, or the port is 0.
bool EncodeBeacon(const LanBeacon& beacon, std::vector<uint8_t>& out);
BeaconError ParseBeacon(const uint8_t* data, size_t size, uint32_t expectedKey, uint16_t expectedVersion,
                        LanBeacon& out);
const char* BeaconErrorText(BeaconError error);

// `text` made fit for a beacon: control characters become spaces, invalid UTF-8 is dropped and
// the result is cut, at a character boundary, to kMaxTextBytes.
std::string FitBeaconText(std::string_view text);

}  // namespace lf
