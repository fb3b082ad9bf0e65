// Hero abilities: presses, casts and the attacks they fire from the pools.

#include <cmath>

#include "ability_fixture.h"

namespace lf::testing {
namespace {

// 57.2958 is 180 / pi, so the result is in degrees, from -180 to 180, measured from the first axis
// of the vector towards the second.
float AngleOf(glm::vec2 d) { return std::atan2(d.y, d.x) * 57.2958f; }
// The remainder folds the difference into -180 to 180, so headings on either side of the wrap
// compare as close: 359 against 1 gives -2, not 358.
float AngleDiff(float a, float b) { return std::remainder(a - b, 360.0f); }

// Each row presses one slot and checks it at three moments: right after the press (stun, walking
// speed, animation, cooldown), shortly before the delay ends (nothing taken from the pool) and
// shortly after it (something fired, stun and slowdown gone). For the Mage's bolt with its 0.25 s
// delay the two later moments are 0.225 s and 0.265 s after the press.
TEST_F(AbilityTest, PressTableFiringTimesStunsAndCooldowns) {
    struct Row {
        Character cls;
        int ability;
        float delay;
        bool stuns;
        float multiplierDuringCast;
        const char* animation;  // null: none played
        // Pointers to members let a row name a button and a cooldown stat before any hero exists;
        // they are applied to the HUD and to the hero's stats inside the loop.
        Ref<GameObject> ActionButtons::*button;
        float AbilityStats::*cooldown;
        const char* pool;
    };
    const Row rows[] = {
        {Character::Mage, 0, 0.25f, true, 1.0f, "MagoShooting", &ActionButtons::botonBasicMage,
         &AbilityStats::basicCooldown, object_name::kMageBasicPooler},
        {Character::Archer, 0, 0.15f, false, 0.5f, nullptr, &ActionButtons::botonBasicArcher,
         &AbilityStats::basicCooldown, object_name::kFlechasPooler},
        {Character::Mage, 1, 0.3f, true, 1.0f, "MagoCasting", &ActionButtons::botonSpell1Mage,
         &AbilityStats::spell1Cooldown, object_name::kMageFirePooler},
        {Character::Archer, 1, 0.3f, true, 1.0f, nullptr, &ActionButtons::botonSpell1Archer,
         &AbilityStats::spell1Cooldown, object_name::kFlechasPooler},
        {Character::Mage, 2, 0.4f, true, 1.0f, "MagoFreezing", &ActionButtons::botonSpell2Mage,
         &AbilityStats::spell2Cooldown, object_name::kMageFreezePooler},
        {Character::Archer, 2, 0.4f, true, 1.0f, nullptr, &ActionButtons::botonSpell2Archer,
         &AbilityStats::spell2Cooldown, object_name::kTrapPooler},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "class " << static_cast<int>(row.cls) << " ability "
                                        << row.ability);
        Movement& m = Hero(row.cls);
        m.SkillUpgraded(skill::kBasicAttack);
        m.SkillUpgraded(skill::kFirstSpellA);
        if (row.cls == Character::Mage) m.SkillUpgraded(skill::kSecondSpellA);
        if (row.cls == Character::Archer) m.SkillUpgraded(skill::kSecondSpellA);
        (hud->buttons.*row.button)->SetActive(true);
        // The buttons belong to the HUD and outlive the row's hero, so the record is emptied to
        // let the size check below count this press alone.
        Cooldowns(hud->buttons.*row.button).clear();
        // Counted before the press because rows share pools: the Archer's basic shot and volley
        // both draw from the arrow pool, and an arrow of an earlier row may still be flying.
        const size_t before = InPlay<Behaviour>(row.pool).size();

        // Taken before the press, since the stun's end and both waiting points are measured from
        // it.
        const float t = Now();
        m.AbilityUse(row.ability);
        EXPECT_EQ(m.stunned, row.stuns);
        if (row.stuns) {
            EXPECT_FLOAT_EQ(m.timeToUnStun, t + row.delay);
        }
        EXPECT_FLOAT_EQ(m.speedMultiplier, row.multiplierDuringCast);
        if (row.animation != nullptr) {
            EXPECT_TRUE(m.animat->IsInState(row.animation));
        }
        ASSERT_EQ(Cooldowns(hud->buttons.*row.button).size(), 1u);
        EXPECT_FLOAT_EQ(Cooldowns(hud->buttons.*row.button)[0], m.abilities.stats.*row.cooldown);

        StepUntil(t + row.delay - 0.025f);
        EXPECT_EQ(InPlay<Behaviour>(row.pool).size(), before) << "not yet";
        StepUntil(t + row.delay + 0.015f);
        // Greater rather than one more, as the volley takes several arrows at once.
        EXPECT_GT(InPlay<Behaviour>(row.pool).size(), before) << "fired at the first tick after";
        EXPECT_FALSE(m.stunned) << "the stun ends with the cast";
        EXPECT_FLOAT_EQ(m.speedMultiplier, 1.0f);
        // The hero goes before the next row makes its own, so two never stand in the scene
        // together.
        w.Destroy(&m.gameObject());
        tw.StepFrames(1);
    }
}

// The picks that choose what a slot fires, and the Mage's passives, as the attacks carry them.
TEST_F(AbilityTest, EachSlotFiresThePickedOptionWithThePassivesApplied) {
    struct Row {
        const char* what;
        Character cls;
        // Skill ids, handed to SkillUpgraded in this order before the press.
        std::vector<int> picks;
        int ability;
        const char* pool;
        size_t fired;    // objects taken from the pool
        int damage;      // the first one's damage as it left
        float cooldown;  // what the slot's buttons were handed
    };
    // 50 x 1.25 is 62.5, expected as 63, and 0.9 x 0.8 is 0.72. The same two factors show in the
    // other Mage rows when set against the Archer rows on the same pools: the freeze goes from 100
    // damage and 20 s to 125 and 16 s, the trap from 120 and 10 s to 150 and 8 s. With picks 11
    // and 13 in place of 10 and 12 the bolt keeps 50 and 0.9 s.
    const Row rows[] = {
        // Arcane Mind: 50 x 1.25; Runes: 0.9 s x 0.8.
        {"Mage bolt", Character::Mage, {0, 10, 1, 12, 3}, 0, object_name::kMageBasicPooler, 1, 63, 0.72f},
        {"Mage ice spell", Character::Mage, {0, 10, 1, 12, 3}, 2, object_name::kMageFreezePooler, 1, 125, 16.0f},
        {"Mage rune trap", Character::Mage, {0, 10, 1, 12, 4}, 2, object_name::kTrapPooler, 1, 150, 8.0f},
        {"Mage with Vitality", Character::Mage, {0, 11, 1, 13, 3}, 0, object_name::kMageBasicPooler, 1, 50, 0.9f},
        {"Archer volley", Character::Archer, {0, 11, 1, 13, 3}, 1, object_name::kFlechasPooler, 9, 60, 10.0f},
        {"Archer power shot", Character::Archer, {0, 11, 2, 13, 3}, 1, object_name::kFlechasPooler, 1, 180, 6.0f},
        {"Archer trap", Character::Archer, {0, 11, 1, 12, 3}, 2, object_name::kTrapPooler, 1, 120, 10.0f},
        {"Archer frost nova", Character::Archer, {0, 11, 1, 12, 4}, 2, object_name::kMageFreezePooler, 1, 100, 20.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Movement& m = Hero(row.cls);
        m.abilities.stats.critChance = 0.0f;  // no critical roll changes the damage read below
        for (int id : row.picks) m.SkillUpgraded(id);
        // Cleared a second time because the picks have run since and may have touched the stats.
        m.abilities.stats.critChance = 0.0f;
        // Indexed by the ability number, 0 to 2, so the order here has to stay basic, first spell,
        // second spell.
        Ref<GameObject> ActionButtons::*buttons[] = {
            row.cls == Character::Mage ? &ActionButtons::botonBasicMage : &ActionButtons::botonBasicArcher,
            row.cls == Character::Mage ? &ActionButtons::botonSpell1Mage : &ActionButtons::botonSpell1Archer,
            row.cls == Character::Mage ? &ActionButtons::botonSpell2Mage : &ActionButtons::botonSpell2Archer};
        const Ref<GameObject>& button = hud->buttons.*buttons[row.ability];
        button->SetActive(true);
        Cooldowns(button).clear();
        const size_t before = InPlay<Behaviour>(row.pool).size();
        m.AbilityUse(row.ability);
        // Longer than the slowest cast in the press table, 0.4 s, so one wait serves all three
        // slots.
        tw.StepSeconds(0.45);
        std::vector<GameObject*> fired;
        // Collected in pool order, so the first entry is this press's own attack only if nothing
        // older is still active in the pool; the clean-up at the end of each row sees to that.
        for (const Ref<GameObject>& o : pools[row.pool]->pooledObjects)
            if (o && o->activeSelf()) fired.push_back(o.get());
        ASSERT_EQ(fired.size(), before + row.fired);
        // Stays -1 if the object carries none of the four attack behaviours below, which then
        // fails the damage check instead of passing unnoticed.
        int damage = -1;
        if (auto* bolt = fired[0]->GetComponent<BasicProyectile>()) {
            damage = bolt->attack.damage;
            EXPECT_FLOAT_EQ(bolt->slowAmount, m.abilities.stats.boltSlowAmount);
        }
        if (auto* arrow = fired[0]->GetComponent<BasicFlecha>()) {
            damage = arrow->attack.damage;
            // Nine arrows must not pierce and a single one must, so the number fired tells the
            // volley from the power shot.
            EXPECT_EQ(arrow->piercing, row.fired == 1) << "the power shot pierces (the Archer took fire arrows)";
        }
        if (auto* freeze = fired[0]->GetComponent<FreezeScript>()) damage = freeze->attack.damage;
        if (auto* trap = fired[0]->GetComponent<TrapScript>()) damage = trap->attack.damage;
        EXPECT_EQ(damage, row.damage);
        ASSERT_EQ(Cooldowns(button).size(), 1u);
        EXPECT_NEAR(Cooldowns(button)[0], row.cooldown, 1e-4f);
        // Puts the attacks back for the next row. If the volley's nine arrows stayed active, the
        // power shot row would read its damage from one of them and see 60 instead of 180.
        for (GameObject* o : fired) o->SetActive(false);
        w.Destroy(&m.gameObject());
        tw.StepFrames(1);
    }
}

TEST_F(AbilityTest, TheWarriorSwingsWithoutACooldownAndItsSpellsFireNothing) {
    Movement& m = Hero(Character::Warrior);
    hud->buttons.botonBasicWarr->SetActive(true);
    m.AbilityUse(0);
    EXPECT_TRUE(m.stunned);
    EXPECT_TRUE(Cooldowns(hud->buttons.botonBasicWarr).empty()) << "its basic button is never cooled";
    StepUntil(Now() + 0.27f);
    EXPECT_TRUE(m.animat->IsInState("Warrior Atacando"));
    m.AbilityUse(1);
    m.AbilityUse(2);
    // Past the 0.4 s of the slowest cast, so a spell that was going to fire would have done so by
    // now.
    StepUntil(Now() + 0.45f);
    EXPECT_FALSE(m.abilities.ToSp1);
    EXPECT_FALSE(m.abilities.ToSp2);
    // Every pool is checked, which also shows that the swing itself takes nothing from them.
    for (const auto& [name, pool] : pools) EXPECT_TRUE(InPlay<Behaviour>(name.c_str()).empty()) << name;
}

TEST_F(AbilityTest, ArcherDrawSlowsTheWalkUntilTheArrowFliesAndStaysPaired) {
    Movement& m = Hero(Character::Archer);
    m.SkillUpgraded(skill::kBasicAttack);
    const float t = Now();
    m.AbilityUse(0);
    EXPECT_FLOAT_EQ(m.speedMultiplier, 0.5f);
    EXPECT_FALSE(m.stunned) << "drawing does not stun";
    // Were the slowdown applied on each press, two presses would leave 0.25 here.
    m.AbilityUse(0);  // a second press before the shot only moves the firing time
    EXPECT_FLOAT_EQ(m.speedMultiplier, 0.5f);
    StepUntil(t + 0.125f);
    EXPECT_TRUE(InPlay<BasicFlecha>(object_name::kFlechasPooler).empty());
    // The firing time is read from the hero instead of being worked out from the first press,
    // because the second press sets it again.
    StepUntil(m.abilities.timeToBasic + 0.015f);
    EXPECT_EQ(InPlay<BasicFlecha>(object_name::kFlechasPooler).size(), 1u) << "one arrow";
    EXPECT_FLOAT_EQ(m.speedMultiplier, 1.0f);
    // Many quick presses never drift the multiplier.
    for (int i = 0; i < 10; ++i) {
        // Below 0.5 would mean that a slowdown was stacked on another, above 1 that one was undone
        // twice.
        m.AbilityUse(0);
        EXPECT_GE(m.speedMultiplier, 0.5f);
        // Four waits are nine ticks long and six are two, so the presses fall at different points
        // of the draw.
        tw.StepPhysicsTicks(i % 3 == 0 ? 9 : 2);
        EXPECT_LE(m.speedMultiplier, 1.0f);
    }
    // Longer than the 0.15 s draw, so the last arrow has left and the walk must be back at full
    // speed.
    StepUntil(Now() + 0.2f);
    EXPECT_FLOAT_EQ(m.speedMultiplier, 1.0f);
}

TEST_F(AbilityTest, MageIsStunnedUntilTheBoltLeavesAlongItsFacing) {
    Movement& m = Hero(Character::Mage, {0, 0, 0});
    m.spawneo = true;
    m.SkillUpgraded(skill::kBasicAttack);
    m.transform().SetEulerAngles(glm::vec3(90, -90, 0));  // facing +Z
    const float t = Now();
    m.AbilityUse(0);
    const glm::vec3 start = m.transform().position();
    GameObject& aside = w.CreateObject("Zombie");
    aside.transform().SetPosition(glm::vec3(5, 0, 0));
    // Stops just short of the bolt's 0.25 s, so both inputs are tried on every tick of the stun
    // and none after it.
    while (Now() < t + 0.24f) {
        m.MovePlayer(glm::vec2(1, 0));  // the joystick pushes right
        m.AutoAimDetected(&aside);       // and a zombie sits in the beam
        tw.StepPhysicsTicks(1);
    }
    EXPECT_NEAR(glm::distance(m.transform().position(), start), 0.0f, 1e-4) << "cannot move";
    // 270 is the -90 set above, as the angle reads back in the range 0 to 360.
    EXPECT_NEAR(m.transform().eulerAngles().y, 270.0f, 1e-3) << "auto-aim cannot turn it";
    StepUntil(t + 0.265f);
    auto bolts = InPlay<BasicProyectile>(object_name::kMageBasicPooler);
    ASSERT_EQ(bolts.size(), 1u);
    const glm::vec3 v = bolts[0]->gameObject().GetComponent<RigidBody>()->velocity();
    EXPECT_GT(v.z, 0.0f);
    // With that factor 90 degrees become 1.5705 rad instead of 1.5708, which leaves about 0.0003
    // of the speed on x; 270 degrees would leave about 0.0009. Both fit under 0.002, while a real
    // aiming error would not.
    EXPECT_LT(std::abs(v.x), 0.002f * v.z) << "along +Z (the stored degree factor is 0.01745)";
    EXPECT_EQ(bolts[0]->attack.damage, 50);
    EXPECT_EQ(bolts[0]->attack.spell, 0);
    EXPECT_EQ(bolts[0]->attack.pushForce, 15);
    EXPECT_FLOAT_EQ(bolts[0]->attack.distance, 8.0f);
    // The hero keeps hold of the bolt it fired last; the test with the emptied pool expects null
    // here.
    EXPECT_EQ(m.lastProyectil.get(), &bolts[0]->gameObject());
}

TEST_F(AbilityTest, VolleyGivesNineArrowsOfKindThreeWithSmallSpreads) {
    Movement& m = Hero(Character::Archer);
    m.SkillUpgraded(skill::kBasicAttack);
    m.SkillUpgraded(skill::kFirstSpellA);
    m.SkillUpgraded(skill::kFirstPassiveA);  // black arrows
    m.SkillUpgraded(skill::kBasicUpgrade);
    // Fan the volley spawn points out 10 degrees apart.
    for (int i = 0; i < 9; ++i) {
        Transform& p = m.PIPObj->GetChild(i)->transform();
        p.localPosition = glm::vec3(0.5f, 0.1f * (i - 4), 0.0f);
        p.SetEulerAngles(glm::vec3(90, 10.0f * (i - 4), 0));
    }
    m.AbilityUse(1);
    StepUntil(Now() + 0.32f);
    auto arrows = InPlay<BasicFlecha>(object_name::kFlechasPooler);
    ASSERT_EQ(arrows.size(), 9u);
    // Arrow i is matched with spawn point i, which relies on the volley taking arrows in pool
    // order while it walks the points in order.
    for (int i = 0; i < 9; ++i) {
        BasicFlecha& a = *arrows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.attack.spell, 3);
        EXPECT_EQ(a.attack.damage, 90 + 30) << "current damage and the black-arrow bonus";
        EXPECT_TRUE(a.blackArrow);
        const float spawnYaw = m.PIPObj->GetChild(i)->transform().eulerAngles().y;
        EXPECT_NEAR(AngleDiff(a.transform().eulerAngles().y, spawnYaw), 0.0f, 0.5f)
            << "drawn with the spawn rotation (it may not have turned)";
        // The yaw is negated because it turns the opposite way from the angle of the direction: a
        // yaw of -90 faces +Z, which is +90 in AngleOf.
        const float spread = AngleDiff(AngleOf(a.direction), -spawnYaw);
        EXPECT_LE(std::abs(spread), 2.0f + 1e-3);
    }
}

TEST_F(AbilityTest, AMissingPoolObjectSkipsOnlyThatAttack) {
    // Four arrows in a pool that cannot grow: the volley flies four and skips five.
    for (auto& [name, pool] : pools) pool->willGrow = false;
    Movement& m = Hero(Character::Archer);
    m.SkillUpgraded(skill::kBasicAttack);
    m.SkillUpgraded(skill::kFirstSpellA);
    // Each pool holds twelve objects, so eight already active leave four for the volley's nine
    // arrows.
    for (int i = 0; i < 8; ++i) pools[object_name::kFlechasPooler]->pooledObjects[static_cast<size_t>(i)]->SetActive(true);
    m.AbilityUse(1);
    m.AbilityUse(2);  // the trap still comes, a tick later
    StepUntil(Now() + 0.45f);
    // The eight switched on by hand and the four that could fly.
    EXPECT_EQ(InPlay<BasicFlecha>(object_name::kFlechasPooler).size(), 12u);
    EXPECT_TRUE(tw.LogContains("WHAT"));
    EXPECT_FALSE(m.abilities.ToSp1);
    EXPECT_EQ(InPlay<TrapScript>(object_name::kTrapPooler).size(), 1u);

    // An empty bolt pool: the press still stuns and cools down; nothing flies.
    Movement& mage = Hero(Character::Mage, {10, 0, 0});
    mage.SkillUpgraded(skill::kBasicAttack);
    // The list keeps its length but its entries no longer lead to an object, a different shortage
    // from the arrows above, which exist but are all in use.
    for (const Ref<GameObject>& o : pools[object_name::kMageBasicPooler]->pooledObjects) w.Destroy(o.get());
    tw.StepFrames(1);
    mage.AbilityUse(0);
    StepUntil(Now() + 0.3f);
    // The pending shot is dropped even though there was nothing to fire, so the hero does not go
    // on trying.
    EXPECT_FALSE(mage.abilities.ToBasic);
    EXPECT_EQ(mage.lastProyectil.get(), nullptr);
}

TEST_F(AbilityTest, MageFirstSpellBeforeAnyPickOnlyStunsAndCoolsDown) {
    Movement& m = Hero(Character::Mage);
    hud->buttons.botonSpell1Mage->SetActive(true);
    m.AbilityUse(1);
    EXPECT_TRUE(m.stunned);
    EXPECT_EQ(Cooldowns(hud->buttons.botonSpell1Mage).size(), 1u);
    StepUntil(Now() + 0.35f);
    // Both pools that can serve the Mage's first spell are checked, as no pick has chosen between
    // them.
    EXPECT_TRUE(InPlay<SpellScript>(object_name::kMageFirePooler).empty());
    EXPECT_TRUE(InPlay<PoisonMagoScript>(object_name::kMagePoisonPooler).empty());
    m.AbilityUse(7);  // any other index does nothing
    m.AbilityUse(-1);
    EXPECT_FALSE(m.abilities.ToBasic || m.abilities.ToSp1 || m.abilities.ToSp2);
}

TEST_F(AbilityTest, SpellsCarryTheHeroValuesFromTheirActivation) {
    Movement& m = Hero(Character::Mage);
    // Set before the casts, since the fire spell is expected to carry this owner.
    m.owner = 2;
    m.SkillUpgraded(skill::kFirstSpellA);
    m.SkillUpgraded(skill::kFirstSpellUpgrade);
    m.SkillUpgraded(skill::kSecondSpellA);
    m.SkillUpgraded(skill::kSecondSpellUpgrade);
    m.AbilityUse(1);
    StepUntil(Now() + 0.32f);
    auto fire = InPlay<SpellScript>(object_name::kMageFirePooler);
    ASSERT_EQ(fire.size(), 1u);
    // These values live on the pooled object, so reading them after the cast shows that the hero's
    // upgraded stats replaced what the template gave it.
    EXPECT_FLOAT_EQ(fire[0]->damage, 60.0f) << "read at activation";
    EXPECT_TRUE(fire[0]->spawned);
    EXPECT_FLOAT_EQ(fire[0]->slowInfo[0], 2.5f);
    EXPECT_FLOAT_EQ(fire[0]->slowInfo[1], 0.5f);
    EXPECT_NEAR(fire[0]->AOEDamage, 0.01f, 1e-6);
    EXPECT_FLOAT_EQ(fire[0]->duration, 8.0f);
    EXPECT_EQ(fire[0]->attack.pushForce, 20);
    EXPECT_EQ(fire[0]->attack.owner, 2);
    EXPECT_EQ(fire[0]->attack.spell, 1);

    StepUntil(Now() + 0.5f);  // the cast stun is over
    m.AbilityUse(2);
    StepUntil(Now() + 0.42f);
    auto freeze = InPlay<FreezeScript>(object_name::kMageFreezePooler);
    ASSERT_EQ(freeze.size(), 1u);
    EXPECT_EQ(freeze[0]->attack.damage, 150);
    EXPECT_FLOAT_EQ(freeze[0]->StunDuration, 4.0f);
    EXPECT_EQ(freeze[0]->attack.pushForce, 40);
    EXPECT_NEAR(glm::distance(freeze[0]->transform().position(), m.PIPObj->transform().position()),
                0.0f, 1e-4) << "placed at the spawn point, not launched";
    // Position alone could match by chance right after the launch of a slow object; zero velocity
    // settles that it was only placed.
    EXPECT_NEAR(glm::length(freeze[0]->gameObject().GetComponent<RigidBody>()->velocity()), 0.0f, 1e-5);
}

TEST_F(AbilityTest, TrapIsSetAtTheHerosFeetWithItsRotation) {
    Movement& m = Hero(Character::Archer, {2, 0, 3});
    m.transform().SetEulerAngles(glm::vec3(90, 45, 0));
    // No skill is picked first: the Archer's second slot sets a trap from the start, whereas the
    // Mage's first spell fires nothing until a pick is made.
    m.AbilityUse(2);
    StepUntil(Now() + 0.42f);
    auto traps = InPlay<TrapScript>(object_name::kTrapPooler);
    ASSERT_EQ(traps.size(), 1u);
    // Compared with the hero itself and not with the spawn point ahead of it, where the freeze
    // goes.
    EXPECT_NEAR(glm::distance(traps[0]->transform().position(), m.transform().position()), 0.0f, 1e-4);
    EXPECT_NEAR(AngleDiff(traps[0]->transform().eulerAngles().y, 45.0f), 0.0f, 1e-3);
    EXPECT_EQ(traps[0]->attack.damage, 120);
    EXPECT_FLOAT_EQ(traps[0]->StunDuration, 3.0f);
    EXPECT_EQ(traps[0]->attack.pushForce, 3);
    EXPECT_FLOAT_EQ(traps[0]->TrapDuration, 90.0f);
    EXPECT_EQ(traps[0]->attack.spell, 2);
}

TEST_F(AbilityTest, AutoAimTurnsAtMostEveryFourTenthsOfASecond) {
    Movement& m = Hero(Character::Archer, {0, 0, 0});
    GameObject& right = w.CreateObject("Z1");
    right.transform().SetPosition(glm::vec3(3, 0, 0));
    GameObject& left = w.CreateObject("Z2");
    left.transform().SetPosition(glm::vec3(-3, 0, 0));
    // Lets more than the 0.4 s between turns go by first, so the first target is not refused for
    // coming too early.
    StepUntil(0.5f);
    m.AutoAimDetected(&left);
    EXPECT_NEAR(m.transform().eulerAngles().y, 180.0f, 1e-3);
    const float turned = Now();
    StepUntil(turned + 0.1f);
    m.AutoAimDetected(&right);
    EXPECT_NEAR(m.transform().eulerAngles().y, 180.0f, 1e-3) << "too soon";
    // The wait counts from the turn that took place; the refused attempt at 0.1 s must not start
    // it again, or this one would be refused too.
    StepUntil(turned + 0.41f);
    m.AutoAimDetected(&right);
    // Compared through AngleDiff because a yaw of 0 may read back as just under 360.
    EXPECT_NEAR(AngleDiff(m.transform().eulerAngles().y, 0.0f), 0.0f, 1e-3);

    // Straight above or below: -90 or +90, without the 180 offset.
    struct Case {
        glm::vec3 at;
        float yaw;
    } cases[] = {{{0, 0, 4}, -90.0f}, {{0, 0, -4}, 90.0f}};
    for (const Case& c : cases) {
        // Each case needs a fresh 0.45 s, or the turn before it would block this one.
        StepUntil(Now() + 0.45f);
        right.transform().SetPosition(c.at);
        m.AutoAimDetected(&right);
        EXPECT_NEAR(AngleDiff(m.transform().eulerAngles().y, c.yaw), 0.0f, 1e-3);
        // Only the yaw may change; the 90 degree tilt has to survive each turn.
        EXPECT_NEAR(m.transform().eulerAngles().x, 90.0f, 1e-3);
    }
}

}  // namespace
}  // namespace lf::testing
