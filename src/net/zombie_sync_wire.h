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
// After the rows, the part's recent leaves: the zombies of its range that left play in the last
// kEchoTicks ticks, so that a client learns of a death promptly even while the reliable message
// that also tells it is late:
//   packed leave count, then per leave: packed slot gap (the first: slot - firstSlot; later ones:
//   slot - previous slot, 0 for a second life of the same slot, whose time is then later),
//   float host time of the tick that reported it, and the leave as a death row below.
// A part is whole in itself, so a lost part loses only its own slots for that tick.
//
// Deaths (one reliable message a tick): float host time, packed count, then per death: packed
// slot, and the death row: int16 X, int16 Z, uint8 (1: a player's blow, the death effect shows;
// 0: quietly), and for a blow its float damage.
//
// A death is named by its slot and the host time of the tick that reported it (a slot leaves
// play at most once a tick), so a client that hears of it twice, once by each way, plays it once.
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
inline constexpr uint32_t kEchoTicks = 8;        // snapshots that repeat a leave: 0.4 s at 20 Hz
// What a part may hold: a row weighs 1 (at most 13 bytes), a leave 2 (at most 14), so that a
// part stays under the link's MTU whatever the mix.
inline constexpr size_t kPartWeight = kMaxRowsPerPart;
inline constexpr size_t kLeaveWeight = 2;
inline constexpr size_t kMaxLeavesPerPart = kPartWeight / kLeaveWeight;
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
    float time = 0.0f;  // host time of the tick that reported it
};

using PartRows = std::array<Row, kMaxRowsPerPart>;
using PartLeaves = std::array<DeathRow, kMaxLeavesPerPart>;
using DeathRows = std::array<DeathRow, kMaxDeaths>;

// A part as read: its rows and leaves point into the reader's scratch arrays.
struct Part {
    PartHeader header;
    std::span<const Row> rows;
    std::span<const DeathRow> leaves;
};
struct PartScratch {
    PartRows rows{};
    PartLeaves leaves{};
};

// `rows` lie in [header.firstSlot, header.endSlot), in rising slot order, at most kMaxRowsPerPart;
// `leaves` too, in slot order and for one slot in time order, none after header.time; together
// they weigh at most kPartWeight.
void WritePart(NetWriter& w, const PartHeader& header, std::span<const Row> rows, std::span<const DeathRow> leaves);
bool ReadPart(NetReader& r, PartScratch& scratch, Part& part, const char*& why);

// One tick's rows and recent leaves (both in slot order) cut into parts of at most kPartWeight
// (a slot's row and leaves always go together): each part covers the slots from its first entry
// (the first part: from slot 0) to the next part's first entry (the last part: to `slots`), and
// `onPart(header, rows, leaves)` is called for each, at least once.
template <class OnPart>
void SplitTick(uint32_t sequence, float time, uint32_t slots, std::span<const Row> rows,
               std::span<const DeathRow> leaves, OnPart&& onPart) {
    size_t r = 0, l = 0;
    auto nextSlot = [&] {
        const uint32_t a = r < rows.size() ? rows[r].slot : slots;
        const uint32_t b = l < leaves.size() ? leaves[l].slot : slots;
        return a < b ? a : b;
    };
    do {
        const size_t r0 = r, l0 = l;
        const uint32_t first = r0 == 0 && l0 == 0 ? 0u : nextSlot();
        size_t weight = 0;
        while (r < rows.size() || l < leaves.size()) {
            const uint32_t slot = nextSlot();
            size_t rs = r, ls = l;
            while (rs < rows.size() && rows[rs].slot == slot) ++rs;
            while (ls < leaves.size() && leaves[ls].slot == slot) ++ls;
            const size_t w = (rs - r) + kLeaveWeight * (ls - l);
            if (weight > 0 && weight + w > kPartWeight) break;
            weight += w;
            r = rs;
            l = ls;
        }
        const PartHeader h{sequence, time, first, r < rows.size() || l < leaves.size() ? nextSlot() : slots};
        onPart(h, rows.subspan(r0, r - r0), leaves.subspan(l0, l - l0));
    } while (r < rows.size() || l < leaves.size());
}

void WriteDeaths(NetWriter& w, float time, std::span<const DeathRow> deaths);
bool ReadDeaths(NetReader& r, float& time, DeathRows& deaths, size_t& count, const char*& why);

// What a row's values become on the way (exposed for the tests' tolerances).
glm::vec2 Quantised(glm::vec2 position);
float QuantisedYaw(float yaw);

}  // namespace lf::zombie_wire
