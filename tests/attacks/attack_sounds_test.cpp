// The sounds of attacks meeting walls and zombies, heard through a recording sink: each hit is
// one sound of its own.

#include "attack_fixture.h"
#include "attacks/basic_flecha.h"
#include "attacks/basic_proyectile.h"
#include "attacks/spell_script.h"
#include "attacks/sword_script.h"
#include "attacks/trap_script.h"
#include "shared/names.h"
#include "shared/sound_names.h"
#include "support/recording_sound.h"

namespace lf::testing {
namespace {

namespace sn = sound_name;

// Runs the attack scene with a recording sink in place. The helpers shoot along +X and return once
// the shot has hit something; the tests then count how often each named sound was played.
class AttackSoundTest : public AttackTest {
protected:
    void SetUp() override {
        AttackTest::SetUp();
        // Made after the base set-up, once the world exists and its first two seconds have been
        // stepped, so nothing from that time is counted.
        sound = std::make_unique<RecordingSound>(w);
    }
    void TearDown() override {
        // The sink was built on the world, so it goes before the base class tears that world down.
        sound.reset();
        AttackTest::TearDown();
    }
    BasicProyectile& ShootBolt() {
        BasicProyectile& b = Pooled<BasicProyectile>(template_name::kMageBolt);
        b.attack.damage = 50;
        b.attack.distance = 8.0f;
        Fire(b.gameObject(), {0, 0, 0}, 0.0f, 70.0f);
        StepWhile([&] { return !b.collisioned; }, 2.0f);
        // A fatal ASSERT needs a function returning void, so a miss is only recorded here and the
        // caller carries on with its counts.
        EXPECT_TRUE(b.collisioned);
        return b;
    }
    BasicFlecha& ShootArrow() {
        BasicFlecha& a = Pooled<BasicFlecha>(template_name::kFlecha);
        a.attack.damage = 60;
        a.attack.pushForce = 30;
        a.attack.distance = 17.0f;
        Fire(a.gameObject(), {0, 0, 0}, 0.0f, 110.0f);
        // Fire turns the object and pushes it but leaves the script's own fields alone, so the
        // flight direction is given by hand.
        a.direction = glm::vec2(1.0f, 0.0f);
        StepWhile([&] { return !a.collisioned; }, 1.0f);
        EXPECT_TRUE(a.collisioned);
        // A few more ticks with the arrow stuck give a repeated sound the chance to show up in the
        // count.
        tw.StepPhysicsTicks(5);
        return a;
    }
    std::unique_ptr<RecordingSound> sound;
};

TEST_F(AttackSoundTest, ABoltHittingAWallOrAZombie) {
    GameObject& wall = MakeWall({3, 0, 0}, {1, 1, 4});
    ShootBolt();
    EXPECT_EQ(sound->Count(sn::kBoltHit), 1);
    EXPECT_EQ(sound->Count(sn::kZombieHit), 0);
    w.Destroy(&wall);
    tw.StepFrames(1);

    // Counts add up until cleared: without this the second bolt would bring kBoltHit to 2.
    sound->Clear();
    StillZombie({2, 0, 0});
    ShootBolt();
    EXPECT_EQ(sound->Count(sn::kBoltHit), 1);
    EXPECT_EQ(sound->Count(sn::kZombieHit), 1) << "the zombie's own grunt";
}

TEST_F(AttackSoundTest, AnArrowHittingAWallOrAZombie) {
    GameObject& wall = MakeWall({4, 0, 0}, {1, 1, 4});
    ShootArrow();
    EXPECT_EQ(sound->Count(sn::kArrowHitWall), 1);
    EXPECT_EQ(sound->Count(sn::kArrowHitZombie), 0);
    w.Destroy(&wall);
    tw.StepFrames(1);

    // Forgets the wall shot, whose kArrowHitWall would otherwise break the zero expected below.
    sound->Clear();
    StillZombie({3, 0, 0});
    ShootArrow();
    EXPECT_EQ(sound->Count(sn::kArrowHitZombie), 1);
    EXPECT_EQ(sound->Count(sn::kArrowHitWall), 0);
}

TEST_F(AttackSoundTest, TheFireSpellBurstsOnAZombie) {
    StillZombie({3, 0, 0});
    SpellScript& s = Pooled<SpellScript>(template_name::kMageFireSpell);
    s.attack.damage = 60;
    s.AOEDamage = 0.007f;
    s.attack.distance = 9.0f;
    s.duration = 6.0f;
    Fire(s.gameObject(), {0, 0, 0}, 0.0f, 60.0f);
    // Waits for the burst itself, at most 2 s, so the ticks that follow all belong to the burning
    // area.
    StepWhile([&] { return !s.exploded; }, 2.0f);
    ASSERT_TRUE(s.exploded);
    tw.StepPhysicsTicks(20);  // the area burns on: one burst all the same
    EXPECT_EQ(sound->Count(sn::kFireExplosion), 1);
}

TEST_F(AttackSoundTest, ATrapSnapsAndASwordHits) {
    TrapScript& t = Pooled<TrapScript>(template_name::kTrap);
    t.attack.damage = 120;
    t.StunDuration = 3.0f;
    t.TrapDuration = 90.0f;
    Fire(t.gameObject(), {0, 0, 0}, 0.0f);
    // The trap needs time to arm. The zombie is put down only after that, so the snap comes from
    // an armed trap catching it.
    StepUntil(Now() + 1.6f);
    ASSERT_TRUE(t.armed);
    EXPECT_EQ(sound->Count(sn::kTrapSnap), 0) << "nothing caught yet";
    StillZombie({0.2f, 0, 0});
    tw.StepPhysicsTicks(3);
    EXPECT_EQ(sound->Count(sn::kTrapSnap), 1);

    GameObject& hero = w.CreateObject("Hero");
    SwordScript& sword = MakeSword(hero);
    // Stands well away from the trap at the origin, and ZombieHit is called directly, so the
    // sword's sound depends only on the attacking flag and not on a contact.
    Zombie& z = StillZombie({6, 0, 6});
    tw.StepFrames(1);
    sword.ZombieHit(z.gameObject());
    EXPECT_EQ(sound->Count(sn::kSwordHit), 0) << "a shove outside a swing is no hit";
    sword.attacking = true;
    sword.ZombieHit(z.gameObject());
    EXPECT_EQ(sound->Count(sn::kSwordHit), 1);
}

}  // namespace
}  // namespace lf::testing
