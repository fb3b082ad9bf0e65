// The byte forms of the shared zombies: a snapshot part and a death list come back as written
// (within their quantisation), and the readers refuse every malformed or hostile form whole,
// saying why; a seeded fuzz of a real part never gets past the checks with a bad slot.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "net/zombie_sync_wire.h"

namespace lf::zombie_wire {
namespace {

// Builds zombie snapshot parts and death lists in memory, reads them back and checks the outcome;
// no socket is involved. Sound values go through the real writers, and bytes laid down field by
// field give the malformed forms. Splitting a tick is checked by feeding each piece back through
// the writer and reader. The fuzz test damages one good part many times and checks whatever the
// reader still accepts. Readers get a bare pointer and length, so each byte vector is kept in a
// variable while its reader is used.
Row MakeRow(uint32_t slot, glm::vec2 at, float yaw, bool bar) {
    Row r;
    r.slot = slot;
    r.position = at;
    r.yaw = yaw;
    r.looks.look = static_cast<int>(slot % 4);
    r.looks.hits = 3;
    r.looks.blows = 1;
    r.looks.strikes = 2;
    r.looks.frozen = slot % 2 == 0;
    r.looks.poisoned = true;
    r.looks.burning = slot % 3 == 0;
    r.looks.barShown = bar;
    r.looks.health = bar ? 0.4f : 1.0f;
    r.looks.life = bar ? 0.75f : 1.0f;
    r.looks.damageKnown = slot % 2 == 1;
    r.looks.damage = 1000000u + slot;
    return r;
}

// Rows and leaves must come in rising slot order, because each slot is sent as a gap from the one
// before it.
std::vector<uint8_t> PartBytes(const PartHeader& h, const std::vector<Row>& rows,
                               const std::vector<DeathRow>& leaves = {}) {
    NetWriter w;
    WritePart(w, h, rows, leaves);
    return w.bytes();
}

// A quiet leave has damage 0 because only a kill carries damage on the wire, and the round trip
// compares the two exactly. Slot 5 as a kill gives x 1.25, y -3.5 and damage 1234.5.
DeathRow MakeLeave(uint32_t slot, float time, bool fatal) {
    return DeathRow{slot, {slot * 0.25f, -3.5f}, fatal, fatal ? 1234.5f : 0.0f, time};
}

TEST(ZombieSyncWire, APartComesBackAsWrittenWithinItsSteps) {
    // The rows cover the size variants and the edges: slot 0 has neither bar nor damage, while 5
    // and 31, being odd, have both. Slot 31 is the last one inside [0, 32), the yaws include one
    // just under a full turn and one negative, and 326 lies close to the position limit.
    const std::vector<Row> rows = {MakeRow(0, {-12.345f, 7.891f}, 359.0f, false),
                                   MakeRow(5, {0.004f, -0.006f}, -90.0f, true),
                                   MakeRow(31, {326.0f, -326.0f}, 45.3f, true)};
    // Leaves: a quiet one, and two lives of one slot (the second later), one of them a kill.
    const std::vector<DeathRow> leaves = {MakeLeave(2, 12.4f, false), MakeLeave(5, 12.3f, true),
                                          MakeLeave(5, 12.45f, false)};
    const PartHeader h{7, 12.5f, 0, 32};
    const std::vector<uint8_t> bytes = PartBytes(h, rows, leaves);
    // With three rows and three leaves the bound is 13 + 39 + 42 = 94 bytes. It takes every row
    // and leave at its largest, so it is a ceiling and not the exact size.
    EXPECT_LE(bytes.size(), 13u + 13u * rows.size() + 14u * leaves.size())
        << "a row is 8 bytes, 10 with its bar, 13 with its damage too; a leave 10, 14 with its damage";

    NetReader r(bytes.data(), bytes.size());
    PartScratch scratch;
    Part part;
    const char* why = "";
    ASSERT_TRUE(ReadPart(r, scratch, part, why)) << why;
    EXPECT_TRUE(r.Done());
    const PartHeader& got = part.header;
    EXPECT_EQ(got.sequence, 7u);
    EXPECT_EQ(got.time, 12.5f);
    EXPECT_EQ(got.endSlot, 32u);
    ASSERT_EQ(part.leaves.size(), leaves.size());
    for (size_t i = 0; i < leaves.size(); ++i) {
        EXPECT_EQ(part.leaves[i].slot, leaves[i].slot);
        EXPECT_EQ(part.leaves[i].time, leaves[i].time) << "a death's time comes exactly: it names the death";
        EXPECT_EQ(part.leaves[i].fatal, leaves[i].fatal);
        EXPECT_EQ(part.leaves[i].damage, leaves[i].damage);
        EXPECT_NEAR(part.leaves[i].position.x, leaves[i].position.x, kPositionStep);
    }
    const std::span<const Row> out = part.rows;
    ASSERT_EQ(out.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(out[i].slot, rows[i].slot);
        // Rounding to the nearest step may move a coordinate by half a step at most; the extra
        // 1e-4 allows for float error near 326.
        EXPECT_NEAR(out[i].position.x, rows[i].position.x, kPositionStep / 2 + 1e-4f);
        EXPECT_NEAR(out[i].position.y, rows[i].position.y, kPositionStep / 2 + 1e-4f);
        // Compares angles the short way round. Adding 720 keeps the difference positive for fmod:
        // -90 read back as 270 gives 1080, remainder 0. A turn of 359 counts as 1 through the min
        // below, and the bound is one step of a yaw held in a single byte.
        const float turn = std::fmod(out[i].yaw - rows[i].yaw + 720.0f, 360.0f);
        EXPECT_LT(std::min(turn, 360.0f - turn), 360.0f / 256.0f) << "row " << i;
        EXPECT_EQ(out[i].looks.look, rows[i].looks.look);
        EXPECT_EQ(out[i].looks.hits, 3);
        EXPECT_EQ(out[i].looks.blows, 1);
        EXPECT_EQ(out[i].looks.strikes, 2);
        EXPECT_EQ(out[i].looks.frozen, rows[i].looks.frozen);
        EXPECT_EQ(out[i].looks.burning, rows[i].looks.burning);
        EXPECT_TRUE(out[i].looks.poisoned);
        EXPECT_EQ(out[i].looks.barShown, rows[i].looks.barShown);
        EXPECT_EQ(out[i].looks.damageKnown, rows[i].looks.damageKnown);
        // Without the flag no damage is sent, so there is nothing to compare: slot 0 is built with
        // damage 1000000 but its flag down.
        if (rows[i].looks.damageKnown) {
            EXPECT_EQ(out[i].looks.damage, rows[i].looks.damage);
        }
        // Each fill travels as one byte, so half of 1/255 is the largest rounding error: 0.75 *
        // 255 = 191.25 goes as 191 and returns as about 0.749. A row without its bar carries no
        // fills and must still read back as 1.0.
        EXPECT_NEAR(out[i].looks.health, rows[i].looks.health, 0.5f / 255.0f + 1e-6f);
        EXPECT_NEAR(out[i].looks.life, rows[i].looks.life, 0.5f / 255.0f + 1e-6f);
    }
    // A full part, every bar up and every damage new, with its message header, call id and
    // instance id, stays under the link's MTU (1400 bytes with the transport's own headers), so
    // the transport never splits it.
    std::vector<Row> full;
    for (uint32_t slot = 0; slot < kMaxRowsPerPart; ++slot) {
        full.push_back(MakeRow(slot * 9, {300.0f, -300.0f}, 180.0f, true));
        // MakeRow raises this flag for odd slots only, and slot * 9 is even for every other row.
        // Forcing it gives each row its largest form.
        full.back().looks.damageKnown = true;
    }
    NetWriter message;
    message.StartMessage(2);
    // The packed form grows with the value, so the largest ids and sequence give the longest
    // header.
    message.WritePackedUInt32(0xFFFFFFFFu);
    message.WriteNetId(0xFFFFFFFu);
    WritePart(message, PartHeader{0xFFFFFFFFu, 1.0e6f, 0, kMaxSlots}, full, {});
    EXPECT_LE(message.size(), 1350u);
    // So does one as heavy in leaves as a part may be (every one a kill, far up the pool).
    std::vector<DeathRow> kills;
    // Starting at 900 makes the first gap too big for a single byte. Each slot is used once, so
    // the equal times break no order rule, and they stay before the header's 1.0e6.
    for (uint32_t slot = 0; slot < kMaxLeavesPerPart; ++slot) kills.push_back(MakeLeave(900 + slot * 2, 1.0e5f, true));
    message.StartMessage(2);
    message.WritePackedUInt32(0xFFFFFFFFu);
    message.WriteNetId(0xFFFFFFFu);
    WritePart(message, PartHeader{0xFFFFFFFFu, 1.0e6f, 0, kMaxSlots}, {}, kills);
    EXPECT_LE(message.size(), 1350u);

    // Beyond the field's limit a position is held at the limit, not wrapped round.
    const std::vector<uint8_t> far = PartBytes(h, {MakeRow(1, {5000.0f, -5000.0f}, 0.0f, false)});
    NetReader rf(far.data(), far.size());
    // Scratch and part are used a second time, so this read must replace the earlier contents:
    // rows[0] has to be the new slot 1 and not the old slot 0. The earlier view in out is not used
    // after this point.
    ASSERT_TRUE(ReadPart(rf, scratch, part, why));
    EXPECT_NEAR(part.rows[0].position.x, kPositionLimit, 0.01f);
    EXPECT_NEAR(part.rows[0].position.y, -kPositionLimit, 0.01f);
}

// A tick cut into parts: every row and leave goes once, in a part whose range holds its slot; a
// slot's row and leaves share a part; the ranges tile the pool; no part weighs more than it may.
TEST(ZombieSyncWire, ATickIsCutIntoPartsThatTileThePool) {
    const struct {
        const char* what;
        uint32_t slots;
        std::vector<uint32_t> rowSlots, leaveSlots;
    } cases[] = {
        {"nothing in play", 32, {}, {}},
        {"a few rows and a leave", 32, {1, 4, 9}, {4}},
        {"a crowd of 250 rows", 300, {}, {}},
        {"the crowd leaving at once", 300, {}, {}},
        {"rows and leaves mixed, two lives of a slot", 400, {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> rowSlots = c.rowSlots, leaveSlots = c.leaveSlots;
        const std::string what = c.what;
        // The larger cases are listed empty and filled here by matching their text. Change a
        // case's text in one place only and it runs with no rows or leaves, which still passes.
        if (what == "a crowd of 250 rows")
            for (uint32_t s = 0; s < 250; ++s) rowSlots.push_back(s);
        if (what == "the crowd leaving at once")
            for (uint32_t s = 0; s < 250; ++s) leaveSlots.push_back(s);
        // Gives 260 rows and 147 leaves, in every mixture: slot 8 has a row and two leaves, slot 4
        // a row and one leave, slot 0 two leaves and no row, and slot 3 a row alone.
        if (what == "rows and leaves mixed, two lives of a slot")
            for (uint32_t s = 0; s < 390; ++s) {
                if (s % 3 != 0) rowSlots.push_back(s);
                if (s % 4 == 0) leaveSlots.push_back(s);
                if (s % 8 == 0) leaveSlots.push_back(s);
            }
        std::vector<Row> rows;
        for (uint32_t s : rowSlots) rows.push_back(MakeRow(s, {1.0f, 1.0f}, 0.0f, true));
        std::vector<DeathRow> leaves;
        // The reader wants the leaves of one slot to rise in time, so the second of a pair gets
        // 2.0 after 1.0, both before the tick's 5.0. This looks only at the neighbour just before,
        // so pairs must be adjacent, and a third leave of one slot would get 2.0 again and be
        // refused.
        for (size_t i = 0; i < leaveSlots.size(); ++i)
            leaves.push_back(MakeLeave(leaveSlots[i], (i > 0 && leaveSlots[i - 1] == leaveSlots[i]) ? 2.0f : 1.0f, true));
        size_t rowsSeen = 0, leavesSeen = 0, parts = 0;
        // End of the range covered so far. Each part must start exactly here, which rules out both
        // gaps and overlaps, and after the last part it must equal the pool size.
        uint32_t covered = 0;
        // The callback runs once per part, in slot order. Its spans are copied into vectors inside
        // the callback and nothing keeps them afterwards.
        SplitTick(3, 5.0f, c.slots, rows, leaves,
                  [&](const PartHeader& h, std::span<const Row> pr, std::span<const DeathRow> pl) {
                      ++parts;
                      EXPECT_EQ(h.firstSlot, covered) << what << ": the ranges follow on";
                      covered = h.endSlot;
                      // Rows and leaves share one allowance: a row weighs 1 and a leave
                      // kLeaveWeight, so a part full of rows has no room for leaves.
                      EXPECT_LE(pr.size() + kLeaveWeight * pl.size(), kPartWeight) << what;
                      for (const Row& r : pr) EXPECT_TRUE(r.slot >= h.firstSlot && r.slot < h.endSlot) << what;
                      for (const DeathRow& d : pl) EXPECT_TRUE(d.slot >= h.firstSlot && d.slot < h.endSlot) << what;
                      // The totals are compared with the input after the split, so a row dropped
                      // or sent twice shows up as a wrong count.
                      rowsSeen += pr.size();
                      leavesSeen += pl.size();
                      // And the reader takes what the writer made of it.
                      const std::vector<uint8_t> bytes =
                          PartBytes(h, std::vector<Row>(pr.begin(), pr.end()), std::vector<DeathRow>(pl.begin(), pl.end()));
                      NetReader r(bytes.data(), bytes.size());
                      PartScratch scratch;
                      Part part;
                      const char* why = "";
                      EXPECT_TRUE(ReadPart(r, scratch, part, why) && r.Done()) << what << ": " << why;
                  });
        // Holds for the empty case too: a tick with nothing in play must still yield a part, or
        // covered would stay 0 instead of reaching 32.
        EXPECT_GE(parts, 1u) << what;
        EXPECT_EQ(covered, c.slots) << what << ": the last part runs to the pool's end";
        EXPECT_EQ(rowsSeen, rows.size()) << what;
        EXPECT_EQ(leavesSeen, leaves.size()) << what;
    }
}

// Writes a part field by field, as a hostile server could.
struct RawPart {
    uint32_t sequence = 1;
    float time = 1.0f;
    uint32_t first = 0, end = 32, count = 1;
    // Field order of a row: slot gap, x, y, yaw byte, then 16 bits of looks. Zero looks means no
    // bar and no damage follow.
    std::function<void(NetWriter&)> rows = [](NetWriter& w) {
        w.WritePackedUInt32(3);
        w.WriteUInt16(100);
        w.WriteUInt16(200);
        w.WriteByte(64);
        w.WriteUInt16(0);
    };
    std::function<void(NetWriter&)> leaves = [](NetWriter& w) { w.WritePackedUInt32(0); };
    std::vector<uint8_t> Bytes(bool finiteTime = true) const {
        NetWriter w;
        w.WritePackedUInt32(sequence);
        if (finiteTime) {
            w.WriteFloat(time);
        } else {
            // The NaN goes out as raw bits in the same four bytes a time takes, so the rest of the
            // layout stays in place. The reader must refuse it for its value, and reports it with
            // the same words as a part that ends early.
            const float nan = std::nanf("");
            uint32_t raw = 0;
            std::memcpy(&raw, &nan, sizeof raw);
            w.WriteUInt32(raw);
        }
        w.WritePackedUInt32(first);
        w.WritePackedUInt32(end);
        w.WritePackedUInt32(count);
        rows(w);
        leaves(w);
        return w.bytes();
    }
};

TEST(ZombieSyncWire, HostilePartsAreRefusedWholeSayingWhy) {
    // Returns a writer for one row, capturing by value because the writer is run after this call
    // has ended. The looks bits decide what the reader expects next: bit 11 promises the bar's
    // fills and bit 12 a damage, whether or not they are written.
    auto row = [](uint32_t gap, uint16_t looks, bool withBar) {
        return [=](NetWriter& w) {
            w.WritePackedUInt32(gap);
            w.WriteUInt16(10);
            w.WriteUInt16(10);
            w.WriteByte(0);
            w.WriteUInt16(looks);
            if (withBar) {
                w.WriteByte(100);
                w.WriteByte(100);
            }
        };
    };
    // Leaves: `count`, then each (slot gap, time, kind).
    auto leaves = [](uint32_t count, std::vector<std::tuple<uint32_t, float, uint8_t>> each) {
        return [=](NetWriter& w) {
            w.WritePackedUInt32(count);
            for (const auto& [gap, time, kind] : each) {
                w.WritePackedUInt32(gap);
                w.WriteFloat(time);
                w.WriteUInt16(0);
                w.WriteUInt16(0);
                w.WriteByte(kind);
                // A negative time doubles as the request for a negative damage: -0.5 writes damage
                // -1. Such a time is still before the snapshot's 1.0, so the damage is what gets
                // refused.
                if (kind == 1) w.WriteFloat(time < 0.0f ? -1.0f : 5.0f);
            }
        };
    };
    RawPart sound;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;
    };
    // Changes a copy, so sound stays valid for the other cases and for the check after the loop.
    // The bytes are made before this returns, so writers holding references to locals of the
    // change are still good when they run.
    auto with = [&](auto change) {
        RawPart p = sound;
        change(p);
        return p.Bytes();
    };
    // Limits are tested at their edge: kMaxSlots + 1 as an end, gap 32 in a range of 32, two
    // leaves with equal times. The leave count is kMaxLeavesPerPart itself and not one more, as it
    // must already be refused beside the part's one row.
    const Case cases[] = {
        {"a range past the pool's limit", with([](RawPart& p) { p.end = kMaxSlots + 1; }), "slot range"},
        {"a range that runs backwards", with([](RawPart& p) {
             p.first = 10;
             p.end = 4;
         }),
         "slot range"},
        {"more rows than the range holds", with([](RawPart& p) {
             // The range [0, 1) holds a single slot, so a count of 2 can be refused before any row
             // is read.
             p.first = 0;
             p.end = 1;
             p.count = 2;
         }),
         "more zombies"},
        {"more rows than a part may carry", with([](RawPart& p) {
             // The range is opened to the whole pool so that the count breaks only the limit per
             // part and not the size of the range.
             p.end = kMaxSlots;
             p.count = kMaxRowsPerPart + 1;
         }),
         "more zombies"},
        {"a slot past the range", with([&](RawPart& p) {
             // The end is exclusive: slot 4 is the first one outside [0, 4).
             p.end = 4;
             p.rows = row(4, 0, false);
         }),
         "outside its range"},
        {"a second row past the range", with([&](RawPart& p) {
             // The first row lands on slot 1, which is valid, so the refusal comes after a row has
             // already been read.
             p.end = 3;
             p.count = 2;
             p.rows = [&](NetWriter& w) {
                 row(1, 0, false)(w);
                 row(1, 0, false)(w);  // slot 1 + 1 + 1 = 3: outside [0, 3)
             };
         }),
         "outside its range"},
        {"unknown looks bits", with([&](RawPart& p) { p.rows = row(0, 0x2000, false); }), "unknown bits"},
        {"a damage flag without its damage", with([&](RawPart& p) { p.rows = row(0, 1u << 12, false); }), "cut short"},
        {"a bar without its fills", with([&](RawPart& p) { p.rows = row(0, 1u << 11, false); }), "cut short"},
        {"fewer rows than counted", with([](RawPart& p) { p.count = 2; }), "cut short"},
        {"a time that is not a number", sound.Bytes(false), "cut short"},
        {"a leave past the range", with([&](RawPart& p) { p.leaves = leaves(1, {{32, 0.5f, 0}}); }),
         "outside its range"},
        {"a slot's leaves out of time order",
         with([&](RawPart& p) { p.leaves = leaves(2, {{4, 0.5f, 0}, {0, 0.5f, 0}}); }), "time order"},
        {"a leave after its snapshot", with([&](RawPart& p) { p.leaves = leaves(1, {{4, 2.0f, 0}}); }),
         "after its snapshot"},
        {"more leaves than a part may carry",
         with([&](RawPart& p) { p.leaves = leaves(static_cast<uint32_t>(kMaxLeavesPerPart), {}); }), "more leaves"},
        {"a leave of no known kind", with([&](RawPart& p) { p.leaves = leaves(1, {{4, 0.5f, 2}}); }), "no known kind"},
        {"a leave with a negative damage", with([&](RawPart& p) { p.leaves = leaves(1, {{4, -0.5f, 1}}); }),
         "negative"},
        {"fewer leaves than counted", with([&](RawPart& p) { p.leaves = leaves(2, {{4, 0.5f, 0}}); }), "cut short"},
        {"no leave count", with([&](RawPart& p) { p.leaves = [](NetWriter&) {}; }), "cut short"},
        {"nothing at all", {}, "cut short"},
    };
    for (const Case& c : cases) {
        NetReader r(c.bytes.data(), c.bytes.size());
        PartScratch scratch;
        Part part;
        const char* why = "";
        EXPECT_FALSE(ReadPart(r, scratch, part, why)) << c.what;
        // Looks for a fragment of the reason, so the reader's wording may change around it, but
        // the quoted words must stay.
        EXPECT_NE(std::string(why).find(c.why), std::string::npos) << c.what << ": " << why;
        // Matters most where a good row precedes the fault, as with the second row past the range:
        // what was already parsed must not reach the caller.
        EXPECT_TRUE(part.rows.empty() && part.leaves.empty()) << c.what << ": nothing is handed out";
        // The reader itself must end up failed even when no byte was missing, as with a backwards
        // range, so a caller that tests only ok() sees the refusal too.
        EXPECT_FALSE(r.ok()) << c.what;
    }
    // The sound form is read, so each case failed for its own fault; a byte more is left unread.
    std::vector<uint8_t> bytes = sound.Bytes();
    NetReader ok(bytes.data(), bytes.size());
    PartScratch scratch;
    Part part;
    const char* why = "";
    EXPECT_TRUE(ReadPart(ok, scratch, part, why)) << why;
    // Range start 0 plus a first gap of 3.
    EXPECT_EQ(part.rows[0].slot, 3u);
    RawPart withLeave = sound;
    // The valid twin of the time order case: the same slot 4 twice, but 0.5 then 0.75, both within
    // the snapshot's 1.0. It also reads a kill's damage followed by a quiet leave that has none.
    withLeave.leaves = leaves(2, {{4, 0.5f, 1}, {0, 0.75f, 0}});
    const std::vector<uint8_t> leaveBytes = withLeave.Bytes();
    NetReader okLeave(leaveBytes.data(), leaveBytes.size());
    EXPECT_TRUE(ReadPart(okLeave, scratch, part, why) && okLeave.Done()) << why;
    // ReadPart stops at the end of its own part and still succeeds, so callers must check Done()
    // as well. Growing the vector may move its storage, hence a new reader.
    bytes.push_back(0);
    NetReader longer(bytes.data(), bytes.size());
    EXPECT_TRUE(ReadPart(longer, scratch, part, why));
    EXPECT_FALSE(longer.Done()) << "the caller refuses what runs on past the part";
}

TEST(ZombieSyncWire, DeathsComeBackAndHostileOnesAreRefused) {
    // The rows leave out their own time, since this message carries a single time at its head for
    // the whole list.
    const std::vector<DeathRow> deaths = {{3, {1.5f, -2.25f}, true, 91.0f}, {900, {0.0f, 0.0f}, false, 0.0f}};
    NetWriter w;
    WriteDeaths(w, 4.0f, deaths);
    NetReader r(w.data(), w.size());
    float time = 0.0f;
    DeathRows out;
    size_t count = 0;
    const char* why = "";
    ASSERT_TRUE(ReadDeaths(r, time, out, count, why)) << why;
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(time, 4.0f);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(out[0].slot, 3u);
    EXPECT_TRUE(out[0].fatal);
    EXPECT_EQ(out[0].damage, 91.0f);
    EXPECT_NEAR(out[0].position.y, -2.25f, 0.006f);
    EXPECT_FALSE(out[1].fatal);

    // Always writes exactly one death, whatever the count claims, so a count of 2 runs out of
    // bytes. Damage follows only for kind 1, the kill.
    auto raw = [](uint32_t count, uint32_t slot, uint8_t kind, float damage) {
        NetWriter d;
        d.WriteFloat(1.0f);
        d.WritePackedUInt32(count);
        d.WritePackedUInt32(slot);
        d.WriteUInt16(0);
        d.WriteUInt16(0);
        d.WriteByte(kind);
        if (kind == 1) d.WriteFloat(damage);
        return d.bytes();
    };
    // Slots run up to kMaxSlots - 1, so kMaxSlots itself is the first one refused, and the list
    // limit is likewise passed by one.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"a slot past the pool's limit", raw(1, kMaxSlots, 0, 0.0f), "outside the pool"},
        {"a death of no known kind", raw(1, 2, 2, 0.0f), "no known kind"},
        {"a negative damage", raw(1, 2, 1, -5.0f), "negative"},
        {"more deaths than a message may carry", raw(static_cast<uint32_t>(kMaxDeaths) + 1, 2, 0, 0.0f), "more deaths"},
        {"fewer deaths than counted", raw(2, 2, 0, 0.0f), "cut short"},
    };
    for (const auto& c : cases) {
        NetReader cr(c.bytes.data(), c.bytes.size());
        // Clears the 2 left by the good message, so the check below shows whether a refused read
        // reported any deaths.
        count = 0;
        EXPECT_FALSE(ReadDeaths(cr, time, out, count, why)) << c.what;
        EXPECT_NE(std::string(why).find(c.why), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(count, 0u) << c.what;
    }
}

// Random damage to a real part, seeded: the reader never reads past the bytes, and whatever it
// accepts names only slots inside its range, rising, within the pool's limit.
TEST(ZombieSyncWire, AFuzzedPartNeverYieldsABadSlot) {
    // Fourteen rows, slots 0 to 39 in steps of 3. Even slots carry a bar and odd ones a damage, so
    // damage can strike either optional field, and the two leaves share slot 4 to bring the time
    // order rule into play.
    std::vector<Row> rows;
    for (uint32_t s = 0; s < 40; s += 3) rows.push_back(MakeRow(s, {s * 0.5f, -1.0f * s}, s * 10.0f, s % 2 == 0));
    const std::vector<uint8_t> good =
        PartBytes(PartHeader{9, 3.0f, 0, 48}, rows, {MakeLeave(4, 2.9f, true), MakeLeave(4, 2.95f, false)});
    // The seed is fixed, so a failing round fails again when the same build is rerun.
    std::mt19937 rng(20270102u);
    size_t accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::vector<uint8_t> bytes = good;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // Three kinds of damage: overwrite a byte, cut the tail, or insert a byte that shifts
            // all that follows. The cut picks a length from 0 to the present size, so it never
            // grows the vector.
            switch (rng() % 3) {
                case 0: bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng()); break;
                case 1: bytes.resize(rng() % (bytes.size() + 1)); break;
                default:
                    bytes.insert(bytes.begin() + static_cast<long>(rng() % (bytes.size() + 1)),
                                 static_cast<uint8_t>(rng()));
            }
            // A cut to nothing ends the edits, since the next overwrite would take a remainder by
            // a size of zero. The empty bytes are still given to the reader.
            if (bytes.empty()) break;
        }
        NetReader r(bytes.data(), bytes.size());
        PartScratch scratch;
        Part part;
        const char* why = "";
        // A refusal is a fine result here; only accepted parts are examined. Done() is not asked,
        // so a part with bytes left over counts as accepted.
        if (!ReadPart(r, scratch, part, why)) continue;
        ++accepted;
        const PartHeader& h = part.header;
        const std::span<const Row> out = part.rows;
        // ASSERT rather than EXPECT, so the first bad part ends the test instead of repeating the
        // failure over thousands of rounds.
        ASSERT_LE(h.endSlot, kMaxSlots);
        ASSERT_LE(out.size(), kMaxRowsPerPart);
        for (const DeathRow& d : part.leaves) {
            ASSERT_GE(d.slot, h.firstSlot);
            ASSERT_LT(d.slot, h.endSlot);
            // A NaN time would fail this comparison too, so it also shows that an accepted leave
            // has a real time.
            ASSERT_LE(d.time, h.time);
        }
        for (size_t k = 0; k < out.size(); ++k) {
            ASSERT_GE(out[k].slot, h.firstSlot);
            ASSERT_LT(out[k].slot, h.endSlot);
            if (k > 0) {
                // Strictly rising, so a slot cannot appear twice among the rows.
                ASSERT_GT(out[k].slot, out[k - 1].slot);
            }
            ASSERT_TRUE(std::isfinite(out[k].position.x) && std::isfinite(out[k].position.y));
            // An overwritten coordinate can hold any 16-bit pattern, so this bounds the whole
            // decoded range and not just what the writer produces.
            ASSERT_LE(std::abs(out[k].position.x), 328.0f);
        }
    }
    // Without this the test would pass with nothing examined if the reader refused every damaged
    // part.
    EXPECT_GT(accepted, 0u) << "some damage leaves a readable part (a changed coordinate)";
}

}  // namespace
}  // namespace lf::zombie_wire
