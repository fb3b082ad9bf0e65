// The wire form of an ability use: what a teammate's phone reads must be what the owner's sent,
// and the layout is the first LAN build's, with the fields added since at its end.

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
    c.yaw = -37.5f;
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

TEST(AbilityWire, TheLayoutIsTheFirstLanBuildsWithThePicksFieldsAtTheEnd) {
    const HeroReplication::AbilityCast c = Distinct();
    const AbilityStats& s = c.stats;
    NetWriter expected;  // field by field, in the order of the first LAN build
    expected.WriteInt(1);
    expected.WriteInt(c.character);
    expected.WriteInt(c.active2);
    expected.WriteFloat(c.yaw);
    expected.WriteInt(s.basicDamage);
    expected.WriteInt(s.basicPush);
    expected.WriteFloat(s.basicRange);
    expected.WriteFloat(s.basicSpeed);
    expected.WriteFloat(s.spellSpeed);
    expected.WriteInt(s.skillshotDamage);
    expected.WriteFloat(s.AOEDamage);
    expected.WriteFloat(s.AOEDuration);
    expected.WriteFloat(s.SpellSlowDuration);
    expected.WriteFloat(s.SpellSlowAmount);
    expected.WriteFloat(s.spellRange);
    expected.WriteInt(s.spell1Push);
    expected.WriteInt(s.spell2Damage);
    expected.WriteFloat(s.spell2Stun);
    expected.WriteInt(s.spell2Push);
    expected.WriteFloat(s.trapDuration);
    expected.WriteFloat(s.critChance);
    expected.WriteBool(s.piercingArrows);
    expected.WriteFloat(s.piercingChance);
    expected.WriteBool(s.blackArrows);
    expected.WriteInt(s.blackArrowBonus);
    expected.WriteBool(s.fireArrows);
    expected.WriteFloat(s.fireArrowDPS);
    // What the picks' passives and choices added since, at the end.
    expected.WriteFloat(s.spellPower);
    expected.WriteFloat(s.boltSlowAmount);
    expected.WriteFloat(s.boltSlowDuration);
    expected.WriteInt(s.powerShotDamage);
    expected.WriteInt(s.powerShotPush);
    expected.WriteInt(c.active3);

    NetWriter w;
    HeroReplication::WriteAbility(w, 1, c);
    EXPECT_EQ(w.bytes(), expected.bytes());
}

TEST(AbilityWire, WhatIsReadIsWhatWasSentAndACutMessageIsRefused) {
    const HeroReplication::AbilityCast sent = Distinct();
    NetWriter w;
    HeroReplication::WriteAbility(w, 2, sent);

    NetReader r(w.data(), w.size());
    int ability = 0;
    HeroReplication::AbilityCast got;
    ASSERT_TRUE(HeroReplication::ReadAbility(r, ability, got));
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(ability, 2);
    EXPECT_EQ(got.character, sent.character);
    EXPECT_EQ(got.active2, sent.active2);
    EXPECT_EQ(got.active3, sent.active3);
    EXPECT_EQ(got.yaw, sent.yaw);
    NetWriter again;  // every stat the wire carries came back: the same bytes again
    HeroReplication::WriteAbility(again, 2, got);
    EXPECT_EQ(again.bytes(), w.bytes());

    for (size_t cut = 0; cut < w.size(); ++cut) {
        NetReader shorter(w.data(), cut);
        HeroReplication::AbilityCast partial;
        EXPECT_FALSE(HeroReplication::ReadAbility(shorter, ability, partial)) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace lf::testing
