// The hero controller: class set-up, movement, damage intake, recovery, death, windows and doors.

#include <cmath>

#include "game/hero_template.h"
#include "hero_fixture.h"
#include "shared/names.h"
#include "match/puerta_script.h"
#include "match/ventana_script.h"

namespace lf::testing {
namespace {

// Every row writes the character setting before building its hero, then runs one tick, after which
// the class values can be read. Settings outside 0 to 2, here 3 and -1, must come out as class 0
// with the Mage's numbers.
TEST_F(HeroTest, ClassSetUpFollowsTheCharacterSetting) {
    struct Row {
        int character;
        int expectChar;
        int health;
        int basicDamage;
        int basicPush;
        const char* controller;  // installed animation set, empty: the template's kept
        const char* idle;
        bool mage, warrior, archer;  // class parts shown
    };
    const Row rows[] = {
        {0, 0, 100, 50, 15, "hero_mage", "Mago Quieto", true, false, false},
        {1, 1, 130, 75, 0, "hero_warrior", "Warrior Quieto", false, true, false},
        {2, 2, 120, 7, 0, "hero_archer", "Archer Quieto", false, false, true},
        {3, 0, 100, 50, 15, "", "Mago Quieto", true, false, false},
        {-1, 0, 100, 50, 15, "", "Mago Quieto", true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.character);
        w.settings.SetInt(settings_key::kCharacter, row.character);
        Movement& m = MakeHero();
        // Written before the first tick, so class set-up runs over it: the Mage row ends at 50 and
        // the Warrior row at 75, while the Archer row still reads 7. A value equal to a class
        // number would hide the difference.
        m.abilities.stats.basicDamage = 7;  // a template value the Archer keeps
        tw.StepPhysicsTicks(1);
        EXPECT_EQ(m.currentChar, row.expectChar);
        EXPECT_EQ(m.vitals.Initialhealth, row.health);
        EXPECT_EQ(m.vitals.maxHealth, row.health);
        EXPECT_FLOAT_EQ(m.vitals.health, static_cast<float>(row.health));
        EXPECT_EQ(m.abilities.stats.basicDamage, row.basicDamage);
        EXPECT_EQ(m.abilities.stats.basicPush, row.basicPush);
        EXPECT_FLOAT_EQ(m.speed, 3.7f);
        EXPECT_FLOAT_EQ(m.vitals.healthRegen, 0.005f);
        EXPECT_FLOAT_EQ(m.vitals.timeInvulnerable, 1.0f);
        EXPECT_EQ(m.progression.exp, 0);
        EXPECT_EQ(m.progression.level, 1);
        EXPECT_STREQ(m.IdleState(), row.idle);
        // MakeHero gives the hero five direct children and puts nine volley points under the last
        // one. Counting the hero itself, that makes 1 + 5 + 9 = 15 entries, and 6 is what remains
        // without the nine points. Adding a part to the fixture shifts both numbers.
        EXPECT_EQ(m.cantchild, 6);
        ASSERT_TRUE(m.PIPObj);
        EXPECT_EQ(m.PIPObj->childCount(), 9);
        EXPECT_TRUE(m.PIPObj->activeSelf());
        EXPECT_EQ(m.childs.size(), 15u);
        // Looks only at direct children and takes the first with the tag. A missing part also
        // gives false, so the hidden cases rely on MakeHero creating one part for every class.
        auto shown = [&](const char* t) {
            for (GameObject* c : m.gameObject().children())
                if (c->CompareTag(t)) return c->activeSelf();
            return false;
        };
        EXPECT_EQ(shown(tag::kMageOnly), row.mage);
        EXPECT_EQ(shown(tag::kWarriorOnly), row.warrior);
        EXPECT_EQ(shown(tag::kArcherOnly), row.archer);
        EXPECT_TRUE(shown(tag::kAutoAimTrigger));
        // The hero goes and a frame runs before the next row builds its own, so no row works
        // beside the previous hero.
        w.Destroy(&m.gameObject());
        tw.StepFrames(1);
    }
}

// Both heroes live in one world. The Mage's numbers are checked before the setting changes to 2,
// and the Archer is built after it, so each hero is set up under its own setting.
TEST_F(HeroTest, TheMageAndArcherValuesOfTheClassTable) {
    w.settings.SetInt(settings_key::kCharacter, 0);
    Movement& mage = MakeHero();
    tw.StepPhysicsTicks(1);
    EXPECT_FLOAT_EQ(mage.abilities.stats.basicCooldown, 0.9f);
    EXPECT_FLOAT_EQ(mage.abilities.stats.basicRange, 8.0f);
    EXPECT_EQ(mage.abilities.stats.skillshotDamage, 30);
    EXPECT_FLOAT_EQ(mage.abilities.stats.AOEDamage, 4.0f);
    EXPECT_FLOAT_EQ(mage.abilities.stats.AOEDuration, 6.0f);
    EXPECT_FLOAT_EQ(mage.abilities.stats.SpellSlowDuration, 1.5f);
    EXPECT_FLOAT_EQ(mage.abilities.stats.SpellSlowAmount, 0.2f);
    EXPECT_FLOAT_EQ(mage.abilities.stats.spellRange, 9.0f);
    EXPECT_FLOAT_EQ(mage.abilities.stats.spell1Cooldown, 14.0f);
    EXPECT_EQ(mage.abilities.stats.spell1Push, 30);
    EXPECT_FLOAT_EQ(mage.abilities.stats.spell2Cooldown, 20.0f);
    EXPECT_EQ(mage.abilities.stats.spell2Damage, 100);
    EXPECT_FLOAT_EQ(mage.abilities.stats.spell2Stun, 3.0f);
    EXPECT_EQ(mage.abilities.stats.spell2Push, 30);

    w.settings.SetInt(settings_key::kCharacter, 2);
    Movement& archer = MakeHero();
    // Set between building the hero and its first tick. That they survive the tick shows that
    // set-up leaves these two cooldowns alone for the Archer.
    archer.abilities.stats.basicCooldown = 1.25f;  // template values stay
    archer.abilities.stats.spell1Cooldown = 12.0f;
    tw.StepPhysicsTicks(1);
    EXPECT_FLOAT_EQ(archer.abilities.stats.basicCooldown, 1.25f);
    EXPECT_FLOAT_EQ(archer.abilities.stats.spell1Cooldown, 12.0f);
    EXPECT_FLOAT_EQ(archer.abilities.stats.spell2Cooldown, 10.0f);
    EXPECT_EQ(archer.abilities.stats.spell2Damage, 120);
    EXPECT_FLOAT_EQ(archer.abilities.stats.spell2Stun, 3.0f);
    EXPECT_EQ(archer.abilities.stats.spell2Push, 3);
    EXPECT_FLOAT_EQ(archer.abilities.stats.trapDuration, 90.0f);
}

// The local hero takes its owner from the current-player setting and shifts along X by three units
// per index: 1 + 2 * 3 = 7, with Y and Z unchanged. A hero that is not local keeps both the owner
// it was given and its position, although it starts at the same point.
TEST_F(HeroTest, TheOwnHeroTakesThePlayerIndexAndStandsThreeUnitsApart) {
    w.settings.SetInt(settings_key::kCurrentPlayer, 2);
    Movement& own = MakeHero({1, 0, 1});
    Movement& other = MakeHero({1, 0, 1}, false);
    other.owner = 3;
    tw.StepPhysicsTicks(1);
    EXPECT_EQ(own.owner, 2);
    EXPECT_EQ(own.transform().position(), glm::vec3(7, 0, 1));
    EXPECT_EQ(other.owner, 3);
    EXPECT_EQ(other.transform().position(), glm::vec3(1, 0, 1));
}

// Before the gate opens, MovePlayer leaves the velocity at zero and writes a log line. The test
// plays the animation states by hand, so it does not depend on how long a spawn animation lasts.
TEST_F(HeroTest, TheHeroMovesOnlyOnceItsSpawnAnimationReachedTheIdleState) {
    Movement& m = MakeHero();
    tw.StepPhysicsTicks(1);
    m.MovePlayer({1, 0});
    EXPECT_EQ(Body(m).velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(tw.LogContains("TriesToMove"));
    m.animat->Play("Mago Quieto");
    tw.StepFrames(1);
    EXPECT_TRUE(m.spawneo);
    // Leaving the idle state again shows that the flag latches: it does not follow the current
    // state, or walking would close the gate on itself.
    m.animat->Play("Mago Caminando");  // the gate opens for good
    tw.StepFrames(1);
    EXPECT_TRUE(m.spawneo);
}

TEST_F(HeroTest, JoystickFacingAndImpulse) {
    Movement& m = MakeHero();
    tw.StepPhysicsTicks(1);
    // Opens the gate directly, so that only stick handling is under test.
    m.spawneo = true;
    struct Row {
        glm::vec2 stick;
        float yaw;  // as read back, in [0, 360)
    };
    // The yaw is the negated angle of the stick, wrapped to 0 to 360: (1, 1) has an angle of 45,
    // giving -45 and so 315, and (-0.5, -0.5) has -135, giving 135. The length of the stick vector
    // does not affect the facing.
    const Row rows[] = {{{1, 0}, 0.0f},   {{-1, 0}, 180.0f}, {{0, 1}, 270.0f},
                        {{0, -1}, 90.0f}, {{1, 1}, 315.0f},  {{-0.5f, -0.5f}, 135.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yaw);
        // Movement adds to the velocity the body already has, so it is cleared to leave only this
        // row's contribution to be measured.
        Body(m).SetVelocity(glm::vec3(0.0f));
        m.MovePlayer(row.stick);
        const glm::vec3 e = m.transform().eulerAngles();
        EXPECT_NEAR(e.x, 90.0f, 1e-2f);
        EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), row.yaw, 1e-2f);
        const glm::vec3 v = Body(m).velocity();
        // Each axis is scaled by itself and the vector is not normalised: (-0.5, -0.5) gives -1.85
        // on both axes, and (1, 1) gives 3.7 on both, which is faster than a straight walk.
        EXPECT_NEAR(v.x, row.stick.x * 3.7f, 1e-4f);
        EXPECT_NEAR(v.z, row.stick.y * 3.7f, 1e-4f);
    }
    EXPECT_EQ(m.animat->currentStateName(), "Mago Caminando");
    // A zero vector moves nothing and keeps the facing.
    const glm::quat facing = m.transform().rotation();
    Body(m).SetVelocity(glm::vec3(0.0f));
    m.MovePlayer({0, 0});
    EXPECT_EQ(Body(m).velocity(), glm::vec3(0.0f));
    EXPECT_EQ(m.transform().rotation(), facing);
    // The Archer's draw halves the walk; a stun stops it.
    m.speedMultiplier = 0.5f;
    // The velocity is still zero from the check above, so one call gives 1 * 3.7 * 0.5 = 1.85.
    m.MovePlayer({1, 0});
    EXPECT_NEAR(Body(m).velocity().x, 1.85f, 1e-4f);
    m.stunned = true;
    Body(m).SetVelocity(glm::vec3(0.0f));
    m.MovePlayer({1, 0});
    EXPECT_EQ(Body(m).velocity(), glm::vec3(0.0f));
}

TEST_F(HeroTest, AHitFlashesKnocksBackAndGivesOneSecondOfInvulnerability) {
    Movement& m = MakeHero();
    StepUntil(2.0f);
    const float t = Now();
    // The direction names the side the attacker stands on and the throw goes the opposite way, so
    // (-1, 0) gives a velocity of +7 on X. Only the first hit counts: 100 - 25 = 75, not 50.
    m.ApplyDamage(25.0f, {-1, 0});  // zombie on the -X side
    m.ApplyDamage(25.0f, {0, 1});   // a second zombie in the same tick: absorbed
    EXPECT_FLOAT_EQ(m.vitals.health, 75.0f);
    EXPECT_FLOAT_EQ(m.vitals.timeSinceAttacked, t);
    EXPECT_TRUE(m.stunned);
    EXPECT_FLOAT_EQ(Body(m).drag, Movement::kPushedDrag);
    EXPECT_NEAR(Body(m).velocity().x, 7.0f, 1e-4f);
    EXPECT_TRUE(overlay->GetComponent<Image>()->enabled());
    EXPECT_TRUE(cameraObject->GetComponent<BlurEffect>()->enabled());
    EXPECT_FLOAT_EQ(m.gameObject().GetComponent<SpriteRenderer>()->color.a, 0.5f);
    EXPECT_EQ(hud->healthText->GetComponent<Label>()->text, "75/100");
    // Stun and drag end at the first tick after t + 0.3.
    StepUntil(t + 0.29f);
    EXPECT_TRUE(m.stunned);
    // StepUntil stops at the first tick at or past its target. With ticks of 0.02 s the two checks
    // fall near t + 0.30 and t + 0.34, one on each side of the end of the stun.
    StepUntil(t + 0.33f);
    EXPECT_FALSE(m.stunned);
    EXPECT_FLOAT_EQ(Body(m).drag, Movement::kWalkingDrag);
    // Flash and blur end after t + 0.5; the hero is opaque again after t + 1.
    StepUntil(t + 0.53f);
    EXPECT_FALSE(overlay->GetComponent<Image>()->enabled());
    EXPECT_FALSE(cameraObject->GetComponent<BlurEffect>()->enabled());
    // The half-transparent look lasts as long as the invulnerability, so it must outlive the flash
    // and the blur.
    EXPECT_TRUE(m.transparent);
    StepUntil(t + 0.999f);
    // This lands at about t + 1.0 and is still absorbed. Regeneration has not begun this soon
    // after a hit, so the health is exactly 75 here and exactly 50 after the next accepted hit.
    m.ApplyDamage(25.0f, {1, 0});
    EXPECT_FLOAT_EQ(m.vitals.health, 75.0f);
    StepUntil(t + 1.03f);
    EXPECT_FALSE(m.transparent);
    EXPECT_FLOAT_EQ(m.gameObject().GetComponent<SpriteRenderer>()->color.a, 1.0f);
    m.ApplyDamage(25.0f, {1, 0});
    EXPECT_FLOAT_EQ(m.vitals.health, 50.0f);
}

// The first push would end at t + 0.3, but the second, given at about t + 0.2, moves the end to
// about t + 0.5. The check near t + 0.35 falls between the two: if the first push's end still
// applied, the walking drag would already be back in the middle of the second throw.
TEST_F(HeroTest, ANewStunMovesTheEndAndDragReturnsOnlyAfterTheLast) {
    Movement& m = MakeHero();
    StepUntil(2.0f);
    const float t = Now();
    m.Push(7.0f, {1, 0}, 0.3f);
    StepUntil(t + 0.2f);
    m.Push(7.0f, {1, 0}, 0.3f);
    const float second = Now();
    StepUntil(t + 0.35f);
    EXPECT_TRUE(m.stunned);
    EXPECT_FLOAT_EQ(Body(m).drag, Movement::kPushedDrag);
    StepUntil(second + 0.33f);
    EXPECT_FALSE(m.stunned);
    EXPECT_FLOAT_EQ(Body(m).drag, Movement::kWalkingDrag);
    // A push of force 0 does nothing, and a zero direction stuns without a throw.
    m.Push(0.0f, {1, 0}, 0.3f);
    EXPECT_FALSE(m.stunned);
    // Clears what the earlier pushes left, so a zero reading means that the push without a
    // direction added nothing.
    Body(m).SetVelocity(glm::vec3(0.0f));
    m.Push(7.0f, {0, 0}, 0.3f);
    EXPECT_TRUE(m.stunned);
    EXPECT_EQ(Body(m).velocity(), glm::vec3(0.0f));
}

TEST_F(HeroTest, DeathComesAtTheNextTickAndReportsTheHerosOwner) {
    Movement& m = MakeHero();
    StepUntil(2.0f);
    // Switched on first, so that finding it off after the death shows a change the death made.
    cameraObject->GetComponent<camerafollow>()->follow = true;
    m.vitals.health = 10.0f;
    m.ApplyDamage(25.0f, {1, 0});
    // Damage is not clamped at zero: 10 - 25 = -15. ApplyDamage only lowers the health, and the
    // death itself waits for the next tick, which is why the match has not ended yet.
    EXPECT_FLOAT_EQ(m.vitals.health, -15.0f);
    // The tick below destroys the hero and leaves `m` dangling. The Ref reads as false once its
    // object is gone, so it is the only handle to use after that.
    Ref<GameObject> hero = &m.gameObject();
    EXPECT_FALSE(spawner->ended);
    tw.StepPhysicsTicks(1);
    EXPECT_TRUE(spawner->ended);
    EXPECT_FALSE(hero);
    EXPECT_FALSE(cameraObject->GetComponent<camerafollow>()->follow);
    EXPECT_FALSE(overlay->GetComponent<Image>()->enabled());  // no flash left behind
}

TEST_F(HeroTest, AnotherPlayersHeroNeitherDiesHereNorEndsThisMatch) {
    // A teammate's hero shows its owner's health; it dies on its owner's phone, which then
    // removes it everywhere.
    Movement& own = MakeHero();
    Movement& other = MakeHero({0, 0, 0}, false);
    other.owner = 1;
    StepUntil(2.0f);
    cameraObject->GetComponent<camerafollow>()->follow = true;
    Ref<GameObject> kept = &other.gameObject();
    other.ApplyDamage(500.0f, {1, 0});
    EXPECT_FLOAT_EQ(other.vitals.health, 100.0f) << "a puppet takes no damage here";
    // ApplyDamage is ignored for this hero, so the health is written directly. Two ticks at zero
    // would be enough to kill a local hero, so its survival here depends on it not being local.
    other.vitals.health = 0.0f;
    tw.StepPhysicsTicks(2);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(spawner->ended);
    EXPECT_TRUE(cameraObject->GetComponent<camerafollow>()->follow);
    EXPECT_GT(own.vitals.health, 0.0f);
}

TEST_F(HeroTest, RegenerationStartsAfterTheDelayAndStopsAtTheMaximum) {
    Movement& m = MakeHero();
    StepUntil(2.0f);
    // A loss of half a point keeps the test short: at 0.005 per tick and 50 ticks a second it
    // takes 100 ticks to regain.
    m.ApplyDamage(0.5f, {1, 0});
    const float hit = Now();
    EXPECT_FLOAT_EQ(m.vitals.health, 99.5f);
    StepUntil(hit + 2.9f);
    EXPECT_FLOAT_EQ(m.vitals.health, 99.5f);
    StepUntil(hit + 3.1f);
    EXPECT_GT(m.vitals.health, 99.5f);
    StepUntil(hit + 6.0f);  // 0.5 HP at 0.25 HP/s takes 2 s
    EXPECT_GE(m.vitals.health, 100.0f);
    // Regeneration adds whole steps while the health is below the maximum and does not clamp the
    // last one, so rounding may carry it past 100 by less than one step. Demanding exactly 100
    // could fail.
    EXPECT_LT(m.vitals.health, 100.0f + m.vitals.healthRegen);
    const float top = m.vitals.health;
    tw.StepPhysicsTicks(20);
    EXPECT_FLOAT_EQ(m.vitals.health, top);
}

TEST_F(HeroTest, RegenerationRedrawsTheBarInStepsOfJustOverAThirdOfAPoint) {
    Movement& m = MakeHero();
    StepUntil(2.0f);
    m.ApplyDamage(10.0f, {1, 0});
    const float hit = Now();
    Label* text = hud->healthText->GetComponent<Label>();
    EXPECT_EQ(text->text, "90/100");
    std::vector<float> shown;
    StepUntil(hit + 3.0f);
    // The HUD keeps the last health it drew, so a change in `hp` across a tick marks a redraw.
    // These 300 ticks regain about 1.5 points, enough for four redraws of about 0.305 each, so
    // expecting at least three leaves some room.
    for (int i = 0; i < 300; ++i) {
        const float before = hud->hp;
        tw.StepPhysicsTicks(1);
        if (hud->hp != before) shown.push_back(hud->hp);
    }
    ASSERT_GE(shown.size(), 3u);
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GT(shown[i] - shown[i - 1], 0.3f);
        // A redraw comes on the first tick where the gap exceeds 0.3, so it overshoots by up to
        // one regeneration step. The second step allows for rounding.
        EXPECT_LT(shown[i] - shown[i - 1], 0.3f + 2 * m.vitals.healthRegen);
    }
}

// Unlike regeneration, healing clamps exactly: 95 + 20 stops at 100. Below the cap the full amount
// is added, and the bar is redrawn within the call, with no tick in between.
TEST_F(HeroTest, HealCapsAtTheMaximum) {
    Movement& m = MakeHero();
    tw.StepPhysicsTicks(1);
    m.vitals.health = 95.0f;
    m.Heal(20.0f);
    EXPECT_FLOAT_EQ(m.vitals.health, 100.0f);
    m.vitals.health = 50.0f;
    m.Heal(20.0f);
    EXPECT_FLOAT_EQ(m.vitals.health, 70.0f);
    EXPECT_EQ(hud->healthText->GetComponent<Label>()->text, "70/100");
}

TEST_F(HeroTest, AutoAimTurnsTowardsZombiesAtMostEveryPointFourSeconds) {
    Movement& m = MakeHero();
    StepUntil(1.0f);
    GameObject& zombie = w.CreateObject("Z");
    zombie.transform().SetPosition({0, 0, -4});  // straight below: +90 without the half turn
    m.AutoAimDetected(&zombie);
    EXPECT_NEAR(m.transform().eulerAngles().y, 90.0f, 1e-2f);
    const float first = Now();
    // The zombie is now on the -X side, which asks for a yaw of 180. The facing staying at 90
    // therefore shows that the throttle refused the turn.
    zombie.transform().SetPosition({-3, 0, 0});
    tw.StepPhysicsTicks(5);  // 0.1 s later: throttled
    m.AutoAimDetected(&zombie);
    EXPECT_NEAR(m.transform().eulerAngles().y, 90.0f, 1e-2f);
    StepUntil(first + 0.41f);
    m.AutoAimDetected(&zombie);
    EXPECT_NEAR(m.transform().eulerAngles().y, 180.0f, 1e-2f);
    // Stunned heroes and the Warrior do not turn.
    m.abilities.timeToAutoAim = 0.0f;
    // The target is on +X, which would give a yaw of 0. With the throttle cleared just above, a
    // facing that stays at 180 can only come from the stun, and after that from the class.
    zombie.transform().SetPosition({3, 0, 0});
    m.stunned = true;
    m.AutoAimDetected(&zombie);
    EXPECT_NEAR(m.transform().eulerAngles().y, 180.0f, 1e-2f);
    m.stunned = false;
    m.currentChar = 1;
    m.AutoAimDetected(&zombie);
    EXPECT_NEAR(m.transform().eulerAngles().y, 180.0f, 1e-2f);
}

// A window or door trigger for the hero to walk into.
GameObject& MakeTrigger(World& w, const char* tagName, const char* name) {
    // The tests pass these colliders to the hero's trigger handlers by hand, so entering and
    // leaving happen in exactly the order a test needs. The caller adds the window or door script.
    GameObject& o = w.CreateObject(name);
    o.tag = tagName;
    o.AddComponent<BoxCollider>().SetTrigger(true);
    return o;
}

// The hero remembers one window at a time, the last one entered. Leaving a window hides the repair
// button only if it is the remembered one, so walking out of A while touching B must keep the
// button.
TEST_F(HeroTest, ASecondBrokenWindowReplacesTheFirstForRepair) {
    Movement& m = MakeHero();
    tw.StepPhysicsTicks(1);
    GameObject& a = MakeTrigger(w, tag::kVentanaInhabilitada, "WindowA");
    GameObject& b = MakeTrigger(w, tag::kVentanaInhabilitada, "WindowB");
    // The boards start hidden, which is how a broken window looks. The repair is expected to show
    // them and change the window's tag.
    GameObject& boards = w.CreateObject("Boards", &b);
    boards.SetActive(false);
    b.AddComponent<VentanaScript>();
    m.OnTriggerEnter(*a.GetComponent<Collider>());
    EXPECT_TRUE(hud->buttons.botonArreglar->activeSelf());
    m.OnTriggerEnter(*b.GetComponent<Collider>());
    EXPECT_EQ(m.ventana.get(), &b);
    m.OnTriggerExit(*a.GetComponent<Collider>());
    EXPECT_TRUE(hud->buttons.botonArreglar->activeSelf());
    // The fixture clears the HUD's player template, so the HUD has made no hero of its own and
    // needs this link to reach the remembered window.
    hud->playerScript = &m;
    hud->ArreglarVentana();  // the repair button
    EXPECT_TRUE(boards.activeSelf());
    EXPECT_TRUE(b.CompareTag(tag::kVentanaHabilitada));
    EXPECT_FALSE(hud->buttons.botonArreglar->activeSelf());
    // The repair has just hidden the button. It is shown again so that leaving B has something to
    // hide, this time with B already carrying the repaired tag.
    hud->buttons.botonArreglar->SetActive(true);
    m.OnTriggerExit(*b.GetComponent<Collider>());
    EXPECT_FALSE(hud->buttons.botonArreglar->activeSelf());
}

TEST_F(HeroTest, DoorsShowTheirOpeningRoundWhileTouched) {
    Movement& m = MakeHero();
    tw.StepPhysicsTicks(1);
    GameObject& door = MakeTrigger(w, tag::kPuerta, "Door");
    // The two doors open in different rounds, so the text tells which of them filled the box.
    door.AddComponent<PuertaScript>().desapareceEnRonda = 3;
    GameObject& other = MakeTrigger(w, tag::kPuerta, "Door2");
    other.AddComponent<PuertaScript>().desapareceEnRonda = 5;
    m.OnTriggerEnter(*door.GetComponent<Collider>());
    EXPECT_TRUE(hud->TextBox->activeSelf());
    Label* text = hud->TextBox->GetChild(0)->GetComponent<Label>();
    EXPECT_EQ(text->text, "This door will open in round 3");
    EXPECT_EQ(hud->TextBox->GetComponent<Animator>()->currentStateName(), "TextBoxAnimationIn");
    m.OnTriggerEnter(*other.GetComponent<Collider>());  // already shown: the first text stays
    EXPECT_EQ(text->text, "This door will open in round 3");
    m.OnTriggerExit(*door.GetComponent<Collider>());
    EXPECT_EQ(hud->TextBox->GetComponent<Animator>()->currentStateName(), "TextBoxAnimationOut");
    // The fixture's closing animation lasts 0.17 s. The checks at about 0.16 and 0.2 s bracket it:
    // the box must stay active while the animation plays and go inactive only afterwards.
    const float left = Now();
    StepUntil(left + 0.15f);
    EXPECT_TRUE(hud->TextBox->activeSelf());
    StepUntil(left + 0.2f);
    EXPECT_FALSE(hud->TextBox->activeSelf());
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// The "Player" template as the game makes it: each class reaches its idle state at the end of
// its spawn animation, and only then walks.
TEST_F(HeroTest, ThePlayerTemplateSpawnsEachClassAndOpensTheGateAtItsIdleState) {
    // This uses the registered template instead of MakeHero, so the animation sets and their
    // timing are real and nothing opens the gate by hand. Setting 7 again falls back to the Mage.
    RegisterHeroTemplate(w);
    struct Row {
        int character;
        const char* set;
        const char* idle;
        bool sword;
    };
    const Row rows[] = {{0, "hero_mage", "Mago Quieto", false},
                        {1, "hero_warrior", "Warrior Quieto", true},
                        {2, "hero_archer", "Archer Quieto", false},
                        {7, "hero_mage", "Mago Quieto", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.character);
        w.settings.SetInt(settings_key::kCharacter, row.character);
        GameObject* hero = w.templates.Instantiate(template_name::kPlayer);
        ASSERT_NE(hero, nullptr);
        auto* m = hero->GetComponent<Movement>();
        const float born = Now();
        // Half a second is inside the spawn animation and 1.1 s is past its end, so the same
        // MovePlayer call is refused first and accepted later.
        StepUntil(born + 0.5f);
        EXPECT_EQ(m->animat->set()->name, row.set);
        EXPECT_FALSE(m->spawneo);
        m->MovePlayer({1, 0});
        EXPECT_EQ(Body(*m).velocity(), glm::vec3(0.0f));
        StepUntil(born + 1.1f);
        EXPECT_EQ(m->animat->currentStateName(), row.idle);
        EXPECT_TRUE(m->spawneo);
        m->MovePlayer({1, 0});
        EXPECT_GT(Body(*m).velocity().x, 0.0f);
        ASSERT_TRUE(m->PIPObj);
        EXPECT_EQ(m->PIPObj->childCount(), 9);
        // The sword exists under every class and is only switched off for the others. That is why
        // finding it is required in each row and only its active flag differs.
        GameObject* sword = hero->FindChild("Sword");
        ASSERT_NE(sword, nullptr);
        EXPECT_EQ(sword->activeSelf(), row.sword);
        GameObject* aim = hero->FindChild("AimLight");
        ASSERT_NE(aim, nullptr);
        EXPECT_TRUE(aim->activeSelf());
        EXPECT_TRUE(aim->CompareTag(tag::kAutoAimTrigger));
        // Walking at full deflection settles near 4.6 m/s.
        for (int i = 0; i < 50; ++i) {
            // Called once per tick, like a held stick. Each call adds 3.7 and drag takes a share
            // of the total, so the speed climbs until the two balance, above the 3.7 of a single
            // call. Fifty ticks, one second, are enough to settle.
            m->MovePlayer({1, 0});
            tw.StepPhysicsTicks(1);
        }
        EXPECT_NEAR(glm::length(Body(*m).velocity()), 4.6f, 0.3f);
        w.Destroy(hero);
        tw.StepFrames(1);
    }
}

}  // namespace
}  // namespace lf::testing
