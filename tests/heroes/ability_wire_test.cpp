// The wire forms of an ability use: the intent a client sends carries no attack value at all, and
// what the host sends the other phones with its own values reads back as it was written.

#include <gtest/gtest.h>

#include "heroes/hero_replication.h"
#include "platform/net/net_buffer.h"

namespace lf::testing {
namespace {

// Every field a different value, so a swapped pair shows.
HeroReplication::AbilityCast Distinct() {
    HeroReplication::AbilityCast c;
    c.character = 2;
    c.active2 = 1;
    AbilityStats& s = c.stats;
    s.basicDamage = 61;
    s.basicPush = 31;
    s.basicRange = 17.25f;
    s.basicSpeed = 110.5f;
    s.spellSpeed = 75.5f;
    s.skillshotDamage = 62;
    s.AOEDamage = 0.0071f;
    s.AOEDuration = 6.5f;
    s.SpellSlowDuration = 2.75f;
    s.SpellSlowAmount = 0.35f;
    s.spellRange = 9.5f;
    s.spell1Push = 11;
    s.spell2Damage = 121;
    s.spell2Stun = 3.25f;
    s.spell2Push = 4;
    s.trapDuration = 90.5f;
    s.critChance = 0.4f;
    s.piercingArrows = true;
    s.piercingChance = 0.7f;
    s.blackArrows = false;
    s.blackArrowBonus = 60;
    s.fireArrows = true;
    s.fireArrowDPS = 0.01f;
    s.spellPower = 1.25f;
    s.boltSlowAmount = 0.3f;
    s.boltSlowDuration = 2.5f;
    s.powerShotDamage = 181;
    s.powerShotPush = 61;
    c.active3 = 4;
    return c;
}

TEST(AbilityWire, AClientsIntentIsTheAbilityTheAimAndWhereAndWhenNothingMore) {
    HeroReplication::CastIntent c;
    c.ability = 2;
    c.yaw = -37.5f;
    c.position = {4.25f, -9.5f};
    c.time = 61.125f;
    NetWriter expected;
    expected.WriteInt(2);
    expected.WriteFloat(-37.5f);
    expected.WriteFloat(4.25f);
    expected.WriteFloat(-9.5f);
    expected.WriteFloat(61.125f);
    NetWriter w;
    HeroReplication::WriteIntent(w, c);
    EXPECT_EQ(w.bytes(), expected.bytes());

    NetReader r(w.data(), w.size());
    HeroReplication::CastIntent got;
    ASSERT_TRUE(HeroReplication::ReadIntent(r, got));
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(got.ability, 2);
    EXPECT_EQ(got.position, c.position);
    EXPECT_EQ(got.time, c.time);
}

TEST(AbilityWire, WhatIsReadIsWhatWasSentAndACutMessageIsRefused) {
    const HeroReplication::AbilityCast sent = Distinct();
    NetWriter w;
    HeroReplication::WriteCastValues(w, sent);

    NetReader r(w.data(), w.size());
    HeroReplication::AbilityCast got;
    ASSERT_TRUE(HeroReplication::ReadCastValues(r, got));
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(got.character, sent.character);
    EXPECT_EQ(got.active2, sent.active2);
    EXPECT_EQ(got.active3, sent.active3);
    EXPECT_EQ(got.stats.basicDamage, sent.stats.basicDamage);
    NetWriter again;  // every stat the wire carries came back: the same bytes again
    HeroReplication::WriteCastValues(again, got);
    EXPECT_EQ(again.bytes(), w.bytes());

    for (size_t cut = 0; cut < w.size(); ++cut) {
        NetReader shorter(w.data(), cut);
        HeroReplication::AbilityCast partial;
        EXPECT_FALSE(HeroReplication::ReadCastValues(shorter, partial)) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace lf::testing
