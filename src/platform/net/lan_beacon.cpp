#include "platform/net/lan_beacon.h"

#include <algorithm>

#include "platform/net/net_buffer.h"

namespace lf {

namespace {
constexpr uint8_t kMagic[4] = {'L', 'F', 'G', 'B'};

bool CarriesPlayers(uint16_t format) { return format >= beacon_limits::kPlayerCountFormat; }
size_t TrailerBytes(uint16_t format) {
    return beacon_limits::kTrailerBytes + (CarriesPlayers(format) ? beacon_limits::kPlayerBytes : 0);
}
bool Readable(uint16_t format, uint16_t expected) {
    if (format == expected) return true;
    return CarriesPlayers(expected) && format >= beacon_limits::kOldestReadableFormat && format < expected;
}
bool PlausiblePlayers(uint8_t players, uint8_t limit) { return limit >= 1 && players <= limit; }
}  // namespace

bool EncodeBeacon(const LanBeacon& beacon, std::vector<uint8_t>& out) {
    if (beacon.text.size() > beacon_limits::kMaxTextBytes || !IsPlainText(beacon.text) || beacon.gamePort == 0)
        return false;
    if (CarriesPlayers(beacon.version) && !PlausiblePlayers(beacon.players, beacon.playerLimit)) return false;
    NetWriter w;
    w.WriteBytes(kMagic, sizeof kMagic);
    w.WriteUInt32(beacon.key);
    w.WriteUInt16(beacon.version);
    w.WriteUInt16(beacon.gamePort);
    w.WriteByte(static_cast<uint8_t>(beacon.text.size()));
    w.WriteBytes(reinterpret_cast<const uint8_t*>(beacon.text.data()), beacon.text.size());
    w.WriteUInt32(beacon.gameVersion);
    if (CarriesPlayers(beacon.version)) {
        w.WriteByte(beacon.players);
        w.WriteByte(beacon.playerLimit);
    }
    out = w.bytes();
    return true;
}

BeaconError ParseBeacon(const uint8_t* data, size_t size, uint32_t expectedKey, uint16_t expectedVersion,
                        LanBeacon& out) {
    if (data == nullptr || size < beacon_limits::kHeaderBytes) return BeaconError::TooShort;
    if (size > beacon_limits::kMaxBeaconBytes) return BeaconError::TooLong;
    NetReader r(data, size);
    uint8_t magic[4] = {};
    for (uint8_t& m : magic) r.ReadByte(m);
    for (size_t i = 0; i < sizeof kMagic; ++i)
        if (magic[i] != kMagic[i]) return BeaconError::BadMagic;
    LanBeacon b;
    uint8_t length = 0;
    r.ReadUInt32(b.key);
    r.ReadUInt16(b.version);
    r.ReadUInt16(b.gamePort);
    r.ReadByte(length);
    if (b.key != expectedKey) return BeaconError::WrongKey;
    if (!Readable(b.version, expectedVersion)) return BeaconError::WrongVersion;
    if (b.gamePort == 0) return BeaconError::BadPort;
    const size_t trailerBytes = TrailerBytes(b.version);
    if (length > beacon_limits::kMaxTextBytes || r.remaining() != length + trailerBytes) return BeaconError::BadLength;
    b.text.assign(reinterpret_cast<const char*>(data + beacon_limits::kHeaderBytes), length);
    if (!IsPlainText(b.text)) return BeaconError::BadText;
    NetReader trailer(data + beacon_limits::kHeaderBytes + length, trailerBytes);
    trailer.ReadUInt32(b.gameVersion);
    if (CarriesPlayers(b.version)) {
        trailer.ReadByte(b.players);
        trailer.ReadByte(b.playerLimit);
        if (!PlausiblePlayers(b.players, b.playerLimit)) return BeaconError::BadPlayers;
    }
    out = std::move(b);
    return BeaconError::None;
}

const char* BeaconErrorText(BeaconError error) {
    switch (error) {
        case BeaconError::None: return "a valid beacon";
        case BeaconError::TooShort: return "shorter than a beacon";
        case BeaconError::TooLong: return "longer than a beacon";
        case BeaconError::BadMagic: return "not a beacon of this game";
        case BeaconError::WrongKey: return "a beacon with another key";
        case BeaconError::WrongVersion: return "a beacon of another format";
        case BeaconError::BadPort: return "a beacon without a game port";
        case BeaconError::BadLength: return "a beacon whose text length does not match";
        case BeaconError::BadText: return "a beacon whose text is not plain text";
        case BeaconError::BadPlayers: return "a beacon with more players than places";
    }
    return "not a beacon";
}

std::string FitBeaconText(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), beacon_limits::kMaxTextBytes));
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        // The lead byte gives the sequence length: 0xC3 gives 2, 0xE2 gives 3, and a stray
        // continuation byte such as 0x80 gives 0.
        const size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // A view, not a string: copying one-byte pieces trips a GCC 12 false positive (-Wrestrict).
        std::string_view piece;
        if (len == 0 || i + len > text.size()) {
            ++i;  // not UTF-8: dropped
            continue;
        }
        piece = text.substr(i, len);
        // U+0080 to U+009F are control characters too, encoded as C2 80 to C2 9F. C2 85 becomes
        // one space, while C2 A0 is not caught here.
        const bool c1 = len == 2 && c == 0xC2 && static_cast<uint8_t>(text[i + 1]) >= 0x80 &&
                        static_cast<uint8_t>(text[i + 1]) < 0xA0;
        if (len == 1 && (c < 0x20 || c == 0x7F)) {
            piece = " ";
        } else if (c1) {
            piece = " ";
        } else if (!IsPlainText(piece)) {
            ++i;  // a broken sequence: drop its first byte and look again
            continue;
        }
        // Stops instead of skipping: with 47 bytes kept, a two-byte character ends the text, and
        // no shorter one behind it slips in.
        if (out.size() + piece.size() > beacon_limits::kMaxTextBytes) break;
        out += piece;
        // Advances by the source length, not the piece's: a two-byte control character became a
        // single space.
        i += len;
    }
    return out;
}

}  // namespace lf
