// The host's checks of a teammate's ability use: which abilities a class and its picks have, and
// the cooldown on both clocks (the owner's claims and the host's arrivals).

#include <gtest/gtest.h>

#include "heroes/cast_check.h"
#include "heroes/hero_progression.h"

namespace lf::testing {
namespace {

TEST(CastCheck, AnAbilityNeedsItsSlotPickedAndTheWarriorHasNoSpells) {
    HeroProgression none;
    HeroProgression basic;
    basic.picks = 1;
    basic.active1 = 0;
    HeroProgression spells = basic;
    spells.picks = 5;
    spells.active2 = 2;
    spells.active3 = 4;
    const struct {
        int character;
        const HeroProgression* picks;
        bool basic, first, second;
    } cases[] = {
        {0, &none, false, false, false},   {2, &none, false, false, false}, {0, &basic, true, false, false},
        {2, &basic, true, false, false},   {0, &spells, true, true, true},  {2, &spells, true, true, true},
        {1, &spells, true, false, false},   // the sword once picked, never a spell
        {3, &spells, false, false, false},  // no class
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CastCheck::HasAbility(c.character, *c.picks, 0), c.basic) << c.character << " " << c.picks->picks;
        EXPECT_EQ(CastCheck::HasAbility(c.character, *c.picks, 1), c.first) << c.character << " " << c.picks->picks;
        EXPECT_EQ(CastCheck::HasAbility(c.character, *c.picks, 2), c.second) << c.character << " " << c.picks->picks;
        EXPECT_FALSE(CastCheck::HasAbility(c.character, *c.picks, 3));
    }
}

TEST(CastCheck, UsesTheOwnersButtonAllowedPassEvenBunchedUpOnTheWay) {
    CastCheck check;
    // Presses 0.9 s apart on the owner's clock, 10 s behind the host's; the second arrives 0.8 s
    // late (resends of a lost packet), the third on time right after it, the rest on time or
    // a little early.
    const float owner[] = {10.0f, 10.9f, 11.8f, 12.7f, 13.6f, 14.5f};
    const float host[] = {20.0f, 21.7f, 21.8f, 22.65f, 23.6f, 24.45f};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(check.OffCooldown(0, owner[i], host[i], 0.9f)) << i;
    // Each ability has its own cooldown.
    EXPECT_TRUE(check.OffCooldown(1, 12.7f, 22.7f, 15.0f));
}

TEST(CastCheck, UsesFasterThanTheCooldownAreRefusedWhateverTheOwnerClaims) {
    {
        CastCheck check;  // honest times, too close
        ASSERT_TRUE(check.OffCooldown(0, 10.0f, 20.0f, 0.9f));
        EXPECT_FALSE(check.OffCooldown(0, 10.1f, 20.1f, 0.9f));
        EXPECT_TRUE(check.OffCooldown(0, 10.9f, 20.9f, 0.9f)) << "a refused use does not count";
    }
    {
        // Claimed times a cooldown apart, sent as fast as the link goes: the first ones pass on
        // the jitter allowance, then one per cooldown of host time at most.
        CastCheck check;
        int passed = 0;
        for (int i = 0; i < 100; ++i)
            if (check.OffCooldown(0, 10.0f + 0.9f * static_cast<float>(i), 20.0f + 0.01f * static_cast<float>(i), 0.9f))
                ++passed;
        // 0.99 s of host time: the first, those within the allowance, and the one due at 20.9.
        EXPECT_LE(passed, 1 + static_cast<int>(CastCheck::kJitter / 0.9f) + 1);
        EXPECT_GE(passed, 1);
    }
    {
        // The cooldown that counts is the one the last use put the button on: a pick that
        // shortens it applies from the next use.
        CastCheck check;
        ASSERT_TRUE(check.OffCooldown(1, 0.0f, 0.0f, 15.0f));
        EXPECT_FALSE(check.OffCooldown(1, 10.0f, 10.0f, 5.0f));
        EXPECT_TRUE(check.OffCooldown(1, 15.0f, 15.0f, 5.0f));
        EXPECT_TRUE(check.OffCooldown(1, 20.0f, 20.0f, 5.0f));
    }
}

}  // namespace
}  // namespace lf::testing
