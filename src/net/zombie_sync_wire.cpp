/*
 * Turns zombie snapshots and death lists into bytes and back. WritePart and ReadPart mirror each
 * other field by field, as do WriteDeaths and ReadDeaths, and both pairs share one death-row form;
 * a change to a writer needs the same change in its reader. The writers check nothing and rely on
 * their input being in slot order and within the limits. The readers test each count and slot
 * before using it, fill arrays the caller owns, and leave a reason in `why` when they refuse.
 */
#include "net/zombie_sync_wire.h"

#include <algorithm>
#include <cmath>

namespace lf::zombie_wire {

namespace {

// Bits 0 to 7 hold four two-bit values, so the flags start at bit 8. A new flag must also join
// kKnownBits, or ReadPart refuses every row that carries it.
constexpr uint16_t kFrozen = 1u << 8, kPoisoned = 1u << 9, kBurning = 1u << 10, kBar = 1u << 11;
constexpr uint16_t kDamage = 1u << 12;
constexpr uint16_t kKnownBits = 0x1FFF;

// The clamp comes before the cast because 327 m gives 32700, which still fits an int16. 1.234 m
// becomes 123 and is read back as 1.23.
int16_t Centimetres(float metres) {
    const float c = std::round(std::clamp(metres, -kPositionLimit, kPositionLimit) / kPositionStep);
    return static_cast<int16_t>(c);
}

// fmod keeps the sign, so -90 first becomes 270 and then 192. The mask is for angles just under a
// full turn: 359.9 rounds to 256, which must wrap to 0.
uint8_t Turn(float yaw) {
    const float t = std::fmod(yaw, 360.0f);
    return static_cast<uint8_t>(static_cast<int>(std::lround((t < 0.0f ? t + 360.0f : t) * 256.0f / 360.0f)) & 0xFF);
}

uint8_t Fill(float fraction) { return static_cast<uint8_t>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 255.0f)); }

void WriteCoordinate(NetWriter& w, float metres) { w.WriteUInt16(static_cast<uint16_t>(Centimetres(metres))); }

bool ReadCoordinate(NetReader& r, float& metres) {
    uint16_t raw = 0;
    if (!r.ReadUInt16(raw)) return false;
    metres = static_cast<float>(static_cast<int16_t>(raw)) * kPositionStep;
    return true;
}

// Only the low two bits of each counter travel, so 5 hits arrive as 1. A receiver can see that a
// counter moved, but four steps between two rows look like none. Damage, health and life are not
// in these bits; WritePart sends them behind, as the flags say.
uint16_t PackLooks(const ZombieLooks& l) {
    uint16_t bits =
        static_cast<uint16_t>((l.look & 3) | ((l.hits & 3) << 2) | ((l.blows & 3) << 4) | ((l.strikes & 3) << 6));
    if (l.frozen) bits |= kFrozen;
    if (l.poisoned) bits |= kPoisoned;
    if (l.burning) bits |= kBurning;
    if (l.barShown) bits |= kBar;
    if (l.damageKnown) bits |= kDamage;
    return bits;
}

void UnpackLooks(uint16_t bits, ZombieLooks& l) {
    l.look = bits & 3;
    l.hits = static_cast<uint8_t>((bits >> 2) & 3);
    l.blows = static_cast<uint8_t>((bits >> 4) & 3);
    l.strikes = static_cast<uint8_t>((bits >> 6) & 3);
    l.frozen = (bits & kFrozen) != 0;
    l.poisoned = (bits & kPoisoned) != 0;
    l.burning = (bits & kBurning) != 0;
    l.barShown = (bits & kBar) != 0;
    l.damageKnown = (bits & kDamage) != 0;
}

// Stores the reason and fails the reader in one step, so callers can return the result directly.
bool Fail(NetReader& r, const char*& why, const char* what) {
    why = what;
    return r.Fail();
}

// What a death says beyond its slot and time, the same in both messages.
void WriteDeathRow(NetWriter& w, const DeathRow& d) {
    WriteCoordinate(w, d.position.x);
    WriteCoordinate(w, d.position.y);
    w.WriteByte(d.fatal ? 1 : 0);
    if (d.fatal) w.WriteFloat(d.damage);
}

bool ReadDeathRow(NetReader& r, DeathRow& d, const char*& why) {
    uint8_t kind = 0;
    if (!ReadCoordinate(r, d.position.x) || !ReadCoordinate(r, d.position.y) || !r.ReadByte(kind)) return false;
    if (kind > 1) return Fail(r, why, "a death is of no known kind");
    d.fatal = kind == 1;
    d.damage = 0.0f;
    // A quiet leave carries no damage bytes, so the zero set above stands.
    if (d.fatal && !r.ReadFloat(d.damage)) return false;
    if (d.damage < 0.0f) return Fail(r, why, "a damage is negative");
    return true;
}

}  // namespace

// Uses the same rounding as the coordinate writer, so the result equals what a reader gets for
// this position.
glm::vec2 Quantised(glm::vec2 p) {
    return {static_cast<float>(Centimetres(p.x)) * kPositionStep, static_cast<float>(Centimetres(p.y)) * kPositionStep};
}

float QuantisedYaw(float yaw) { return static_cast<float>(Turn(yaw)) * 360.0f / 256.0f; }

void WritePart(NetWriter& w, const PartHeader& h, std::span<const Row> rows, std::span<const DeathRow> leaves) {
    w.WritePackedUInt32(h.sequence);
    w.WriteFloat(h.time);
    w.WritePackedUInt32(h.firstSlot);
    w.WritePackedUInt32(h.endSlot);
    w.WritePackedUInt32(static_cast<uint32_t>(rows.size()));
    uint32_t next = h.firstSlot;  // the lowest slot the next row may have
    for (const Row& row : rows) {
        // With firstSlot 10, the slots 10, 11 and 15 give the gaps 0, 0 and 3. The subtraction is
        // unsigned: a repeated or falling slot would wrap to a huge gap, which ReadPart rejects.
        w.WritePackedUInt32(row.slot - next);
        next = row.slot + 1;
        WriteCoordinate(w, row.position.x);
        WriteCoordinate(w, row.position.y);
        w.WriteByte(Turn(row.yaw));
        // The packed bits decide which optional fields follow, and the reader decides from the
        // same bits, so the two stay in step.
        const uint16_t looks = PackLooks(row.looks);
        w.WriteUInt16(looks);
        if ((looks & kDamage) != 0) w.WritePackedUInt32(row.looks.damage);
        if ((looks & kBar) != 0) {
            w.WriteByte(Fill(row.looks.health));
            w.WriteByte(Fill(row.looks.life));
        }
    }
    w.WritePackedUInt32(static_cast<uint32_t>(leaves.size()));
    uint32_t previous = h.firstSlot;
    for (const DeathRow& d : leaves) {
        // Unlike the rows, `previous` does not move one past the slot, because a slot may leave
        // twice. The slots 10, 12 and 12 from firstSlot 10 give the gaps 0, 2 and 0.
        w.WritePackedUInt32(d.slot - previous);
        previous = d.slot;
        w.WriteFloat(d.time);
        WriteDeathRow(w, d);
    }
}

bool ReadPart(NetReader& r, PartScratch& scratch, Part& part, const char*& why) {
    // Set first, so that each plain `return false` below already has its reason.
    why = "it is cut short or malformed";
    PartHeader& h = part.header;
    uint32_t n = 0;
    if (!r.ReadPackedUInt32(h.sequence) || !r.ReadFloat(h.time) || !r.ReadPackedUInt32(h.firstSlot) ||
        !r.ReadPackedUInt32(h.endSlot) || !r.ReadPackedUInt32(n))
        return false;
    // Must come before the row count check, whose endSlot - firstSlot would wrap if the range were
    // reversed.
    if (h.firstSlot > h.endSlot || h.endSlot > kMaxSlots)
        return Fail(r, why, "its slot range is not a range of the pool");
    // Also keeps scratch.rows[i] inside its array in the loop below.
    if (n > kMaxRowsPerPart || n > h.endSlot - h.firstSlot) return Fail(r, why, "it lists more zombies than it may");
    uint32_t next = h.firstSlot;
    for (uint32_t i = 0; i < n; ++i) {
        Row& row = scratch.rows[i];
        uint32_t gap = 0;
        uint8_t turn = 0;
        uint16_t looks = 0;
        if (!r.ReadPackedUInt32(gap) || !ReadCoordinate(r, row.position.x) || !ReadCoordinate(r, row.position.y) ||
            !r.ReadByte(turn) || !r.ReadUInt16(looks))
            return false;
        // Compares the gap with the room left instead of adding first, since the sum could
        // overflow. With next 12 and endSlot 20, a gap of 7 gives slot 19 and 8 is refused; once
        // next reaches endSlot no gap passes.
        if (gap >= h.endSlot - next) return Fail(r, why, "a slot lies outside its range");
        row.slot = next + gap;
        next = row.slot + 1;
        if ((looks & ~kKnownBits) != 0) return Fail(r, why, "a zombie's looks carry unknown bits");
        row.yaw = static_cast<float>(turn) * 360.0f / 256.0f;
        UnpackLooks(looks, row.looks);
        // The scratch row may still hold an earlier part's values, so each optional field gets a
        // default before its flag is looked at.
        row.looks.damage = 0;
        if (row.looks.damageKnown && !r.ReadPackedUInt32(row.looks.damage)) return false;
        row.looks.health = 1.0f;
        row.looks.life = 1.0f;
        if (row.looks.barShown) {
            uint8_t health = 0, life = 0;
            if (!r.ReadByte(health) || !r.ReadByte(life)) return false;
            row.looks.health = static_cast<float>(health) / 255.0f;
            row.looks.life = static_cast<float>(life) / 255.0f;
        }
    }
    uint32_t leaves = 0;
    if (!r.ReadPackedUInt32(leaves)) return false;
    // 60 rows leave room for 20 leaves (60 + 2 * 20 = 100); 21 are refused. The first test keeps
    // the leaves within their scratch array.
    if (leaves > kMaxLeavesPerPart || n + kLeaveWeight * leaves > kPartWeight)
        return Fail(r, why, "it lists more leaves than it may");
    uint32_t slot = h.firstSlot;
    for (uint32_t i = 0; i < leaves; ++i) {
        DeathRow& d = scratch.leaves[i];
        uint32_t gap = 0;
        if (!r.ReadPackedUInt32(gap) || !r.ReadFloat(d.time)) return false;
        if (gap >= h.endSlot - slot) return Fail(r, why, "a leave lies outside its range");
        // A zero gap after the first leave means the same slot again. Equal times are refused too,
        // because slot and time together name a death.
        if (i > 0 && gap == 0 && d.time <= scratch.leaves[i - 1].time)
            return Fail(r, why, "a slot's leaves are not in time order");
        if (d.time > h.time) return Fail(r, why, "a leave lies after its snapshot");
        slot += gap;
        d.slot = slot;
        if (!ReadDeathRow(r, d, why)) return false;
    }
    // Attached only after every check has passed. The spans point into `scratch`, so the next read
    // into it changes what they show.
    part.rows = std::span<const Row>(scratch.rows.data(), n);
    part.leaves = std::span<const DeathRow>(scratch.leaves.data(), leaves);
    return true;
}

// Slots go out whole, not as gaps, so this list needs no order. It must hold at most kMaxDeaths
// entries, or ReadDeaths refuses the message.
void WriteDeaths(NetWriter& w, float time, std::span<const DeathRow> deaths) {
    w.WriteFloat(time);
    w.WritePackedUInt32(static_cast<uint32_t>(deaths.size()));
    for (const DeathRow& d : deaths) {
        w.WritePackedUInt32(d.slot);
        WriteDeathRow(w, d);
    }
}

bool ReadDeaths(NetReader& r, float& time, DeathRows& deaths, size_t& count, const char*& why) {
    why = "it is cut short or malformed";
    uint32_t n = 0;
    if (!r.ReadFloat(time) || !r.ReadPackedUInt32(n)) return false;
    if (n > kMaxDeaths) return Fail(r, why, "it lists more deaths than it may");
    for (uint32_t i = 0; i < n; ++i) {
        DeathRow& d = deaths[i];
        if (!r.ReadPackedUInt32(d.slot)) return false;
        if (d.slot >= kMaxSlots) return Fail(r, why, "a slot lies outside the pool");
        if (!ReadDeathRow(r, d, why)) return false;
        // Each death takes the message's time, which lets it be matched with the same leave told
        // in a snapshot part.
        d.time = time;
    }
    // Set last: on failure `count` keeps its old value, though some entries of `deaths` may
    // already be overwritten.
    count = n;
    return true;
}

}  // namespace lf::zombie_wire
