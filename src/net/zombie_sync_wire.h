#pragma once
// The byte forms of the host's zombies as they travel to the LAN clients (see zombie_sync.h).
//
// A snapshot part (one unreliable message) covers a range of pool slots [firstSlot, endSlot) at
// one host time and lists every zombie in play in that range, in slot order:
//   packed sequence, float host time, packed firstSlot, packed endSlot, packed row count, rows.
// A row:
//   packed slot gap (the first row: slot - firstSlot; later rows: slot - previous slot - 1),
//   int16 X and int16 Z in centimetres, uint8 facing (1/256 of a turn), uint16 looks
//   (bits 0-1 picture, 2-3 hits, 4-5 blows, 6-7 strikes, 8 frozen, 9 poisoned, 10 burning,
//   11 bar shown, 12 damage follows; 13-15 zero), then with bit 12 the damage the life has taken
//   (packed, tenths of a point; sent with the rows whose hits are new), and when the bar shows:
//   uint8 health fill, uint8 life-time fill.
// A part is whole in itself, so a lost part loses only its own slots for that tick.
//
// Deaths (one reliable message a tick): float host time, packed count, then per death: packed
// slot, int16 X, int16 Z, uint8 (1: a player's blow, the death effect shows; 0: quietly), and
// for a blow its float damage.
//
// Readers check everything (slots inside the range and rising, counts within their limits,
// unknown bits clear, floats finite) and fail without partial results; `why` then says what was
// wrong, for the log line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <glm/glm.hpp>

#include "platform/net/net_buffer.h"
#include "zombies/zombie.h"

namespace lf::zombie_wire {

inline constexpr uint32_t kMaxSlots = 1024;      // pool slots a host may name
inline constexpr size_t kMaxRowsPerPart = 100;   // keeps a part near 1 kB, under the MTU
inline constexpr size_t kMaxDeaths = 256;        // deaths in one message
inline constexpr float kPositionStep = 0.01f;    // m
inline constexpr float kPositionLimit = 327.0f;  // m: |X|, |Z| beyond this are clamped

struct Row {
    uint32_t slot = 0;
    glm::vec2 position{0.0f};  // (X, Z)
    float yaw = 0.0f;          // degrees about world Y, 0..360
    ZombieLooks looks;
};

struct PartHeader {
    uint32_t sequence = 0;
    float time = 0.0f;
    uint32_t firstSlot = 0;
    uint32_t endSlot = 0;
};

struct DeathRow {
    uint32_t slot = 0;
    glm::vec2 position{0.0f};
    bool fatal = false;
    float damage = 0.0f;
};

using PartRows = std::array<Row, kMaxRowsPerPart>;
using DeathRows = std::array<DeathRow, kMaxDeaths>;

// `rows` lie in [header.firstSlot, header.endSlot), in rising slot order, at most kMaxRowsPerPart.
void WritePart(NetWriter& w, const PartHeader& header, std::span<const Row> rows);
bool ReadPart(NetReader& r, PartHeader& header, PartRows& rows, size_t& count, const char*& why);

void WriteDeaths(NetWriter& w, float time, std::span<const DeathRow> deaths);
bool ReadDeaths(NetReader& r, float& time, DeathRows& deaths, size_t& count, const char*& why);

// What a row's values become on the way (exposed for the tests' tolerances).
glm::vec2 Quantised(glm::vec2 position);
float QuantisedYaw(float yaw);

}  // namespace lf::zombie_wire
