// How contacts reach behaviours: pairs in creation order however they started touching, pairs that
// carry on through shape rebuilds, colliders of several parts, and callbacks a behaviour does not
// take.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/physics.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

using ::testing::ElementsAre;

// Three trigger balls that do not push one another: b and c overlap from the start, a drifts in
// from the left and meets b, then c. Pairs start touching in an order unlike creation order.
struct ThreeBalls {
    Calls calls;  // outlives the world, whose teardown still reports exits
    Fixture f;
    GameObject* a;
    GameObject* b;
    GameObject* c;
    SphereCollider* cShape;

    ThreeBalls() {
        a = &Ball("a", {-5, 0, 0});
        b = &Ball("b", {0, 0, 0});
        c = &Ball("c", {0.5f, 0, 0});
        cShape = c->GetComponent<SphereCollider>();
        a->GetComponent<RigidBody>()->SetVelocity({5, 0, 0});  // 0.1 a step
    }
    GameObject& Ball(const char* name, glm::vec3 at) {
        GameObject& o = f.Body(name, at);
        auto& s = f.Shape<SphereCollider>(o);
        s.SetTrigger(true);
        f.Record(o, calls, name);
        return o;
    }
    void StopA() { a->GetComponent<RigidBody>()->SetVelocity({0, 0, 0}); }
};

TEST(PhysicsDispatch, PairsComeInCreationOrderHoweverTheyStartedTouching) {
    ThreeBalls s;
    s.f.tw.StepPhysicsTicks(50);  // a is at 0, deep in both
    s.StopA();
    s.calls.clear();
    s.f.tw.StepPhysicsTicks(1);
    EXPECT_THAT(s.calls, ElementsAre("a:TriggerStay(b)", "b:TriggerStay(a)", "a:TriggerStay(c)", "c:TriggerStay(a)",
                                     "b:TriggerStay(c)", "c:TriggerStay(b)"));

    // A shape rebuilt while touching keeps its pairs going, in place.
    s.calls.clear();
    s.cShape->radius = 0.6f;
    s.f.tw.StepPhysicsTicks(1);
    EXPECT_THAT(s.calls, ElementsAre("a:TriggerStay(b)", "b:TriggerStay(a)", "a:TriggerStay(c)", "c:TriggerStay(a)",
                                     "b:TriggerStay(c)", "c:TriggerStay(b)"));

    // Out and back in: the middle collider's pairs end at once and start again in their places.
    s.calls.clear();
    s.b->SetActive(false);
    EXPECT_THAT(s.calls, ElementsAre("a:TriggerExit(b)", "c:TriggerExit(b)"));
    s.calls.clear();
    s.f.tw.StepPhysicsTicks(1);
    EXPECT_THAT(s.calls, ElementsAre("a:TriggerStay(c)", "c:TriggerStay(a)"));
    s.calls.clear();
    s.b->SetActive(true);
    s.f.tw.StepPhysicsTicks(1);
    EXPECT_THAT(s.calls, ElementsAre("a:TriggerEnter(b)", "b:TriggerEnter(a)", "a:TriggerStay(c)", "c:TriggerStay(a)",
                                     "b:TriggerEnter(c)", "c:TriggerEnter(b)"));

    // A body taken away while touching: its collider turns static, and static meets only the
    // dynamic balls (b and c still have bodies, so every pair goes on touching).
    s.calls.clear();
    s.a->GetComponent<RigidBody>()->SetEnabled(false);
    EXPECT_THAT(s.calls, ElementsAre("a:TriggerExit(b)", "b:TriggerExit(a)", "a:TriggerExit(c)", "c:TriggerExit(a)"));
    s.calls.clear();
    s.f.tw.StepPhysicsTicks(2);
    EXPECT_THAT(s.calls, ElementsAre("a:TriggerEnter(b)", "b:TriggerEnter(a)", "a:TriggerEnter(c)", "c:TriggerEnter(a)",
                                     "b:TriggerStay(c)", "c:TriggerStay(b)", "a:TriggerStay(b)", "b:TriggerStay(a)",
                                     "a:TriggerStay(c)", "c:TriggerStay(a)", "b:TriggerStay(c)", "c:TriggerStay(b)"));
}

TEST(PhysicsDispatch, ACollidersPartsGiveTheirPointsInTheOrderOfTheParts) {
    Calls calls;
    Fixture f;
    // A capsule lying along X (a bar and two round caps), sunk 0.1 into a long wall below it in
    // Z: all three parts touch the wall in the first step.
    GameObject& wall = f.Wall("wall", {0, 0, -1}, {10, 1, 1});
    GameObject& log = f.Body("log", {0, 0, -0.1f});
    auto& capsule = f.Shape<CapsuleCollider>(log);
    capsule.direction = 0;
    capsule.radius = 0.5f;
    capsule.height = 3.0f;
    auto& rec = f.Record(wall, calls, "wall");
    auto* rb = log.GetComponent<RigidBody>();
    f.tw.StepPhysicsTicks(1);
    ASSERT_THAT(calls, ElementsAre("wall:CollisionEnter(log)")) << "one pair, however many parts touch";
    ASSERT_EQ(rec.lastContactCount, 4u) << "the bar's face gives two points, each cap one";
    const std::vector<ContactPoint> first = rec.lastContacts;
    EXPECT_NEAR(first[2].point.x, -1.0f, 0.02f) << "the cap at the axis' start";
    EXPECT_NEAR(first[3].point.x, 1.0f, 0.02f) << "the cap at the axis' end";
    for (const ContactPoint& p : first) EXPECT_NEAR(p.normal.z, -1.0f, 1e-3f) << "from the log towards the wall";

    // Taking the body away mid-contact leaves a static log: nothing of the old pair remains.
    calls.clear();
    rb->SetEnabled(false);
    EXPECT_THAT(calls, ElementsAre("wall:CollisionExit(log)"));
    calls.clear();
    f.tw.StepPhysicsTicks(3);
    EXPECT_TRUE(calls.empty()) << "static against static never touches";
    rb->SetEnabled(true);
    rb->SetVelocity({0, 0, -1});
    f.tw.StepPhysicsTicks(2);
    EXPECT_THAT(calls, ElementsAre("wall:CollisionEnter(log)", "wall:CollisionStay(log)"));
    EXPECT_GE(rec.lastContactCount, 2u);
}

// Adds a recorder "late" to its object on its first stay.
class AddsOnStay : public Behaviour {
public:
    Calls* out = nullptr;
    bool added = false;
    void OnCollisionStay(const Collision&) override {
        out->push_back("adder:CollisionStay");
        if (added) return;
        added = true;
        auto& late = gameObject().AddComponent<ContactRecorder>();
        late.out = out;
        late.label = "late";
    }
};

TEST(PhysicsDispatch, BehavioursAddedOrRemovedMidContactAreCalledAsTheyAreThen) {
    Calls calls;
    Fixture f;
    GameObject& wall = f.Wall("boards", {1, 0, 0}, {1, 1, 4});
    auto& first = f.Record(wall, calls, "first");
    wall.AddComponent<Behaviour>();  // takes nothing
    auto& adder = wall.AddComponent<AddsOnStay>();
    adder.out = &calls;
    f.Record(wall, calls, "last");
    GameObject& zombie = f.Body("zombie", {0, 0, 0});
    f.Shape<SphereCollider>(zombie).radius = 0.5f;
    auto* rb = zombie.GetComponent<RigidBody>();
    auto press = [&](int ticks) {
        calls.clear();
        for (int i = 0; i < ticks; ++i) {
            rb->SetVelocity({1, 0, 0});
            f.tw.StepPhysicsTicks(1);
        }
    };
    press(2);
    EXPECT_THAT(calls, ElementsAre("first:CollisionEnter(zombie)", "last:CollisionEnter(zombie)",
                                   "first:CollisionStay(zombie)", "adder:CollisionStay", "last:CollisionStay(zombie)",
                                   "late:CollisionStay(zombie)"))
        << "added inside the walk: called in the same walk, after the ones before it";
    press(1);
    EXPECT_THAT(calls, ElementsAre("first:CollisionStay(zombie)", "adder:CollisionStay", "last:CollisionStay(zombie)",
                                   "late:CollisionStay(zombie)"));
    f.tw->Destroy(&first);
    f.tw.StepFrames(1, 0.001);  // gone at the end of the frame
    press(2);
    EXPECT_THAT(calls, ElementsAre("adder:CollisionStay", "last:CollisionStay(zombie)", "late:CollisionStay(zombie)",
                                   "adder:CollisionStay", "last:CollisionStay(zombie)", "late:CollisionStay(zombie)"));
}

// Takes only stays and exits of collisions.
class StaysAndExits : public Behaviour {
public:
    int stays = 0;
    int exits = 0;
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision&) override { ++exits; }
};

TEST(PhysicsDispatch, CallbacksABehaviourDoesNotTakeAreLeftOutTheOthersKeepComing) {
    Fixture f;
    GameObject& wall = f.Wall("boards", {1, 0, 0}, {1, 1, 4});
    auto& picky = wall.AddComponent<StaysAndExits>();
    auto& plain = wall.AddComponent<Behaviour>();
    GameObject& zombie = f.Body("zombie", {0, 0, 0});
    f.Shape<SphereCollider>(zombie).radius = 0.5f;
    auto* rb = zombie.GetComponent<RigidBody>();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 6; ++i) {  // the enter, then five stays
            rb->SetVelocity({1, 0, 0});
            f.tw.StepPhysicsTicks(1);
        }
        EXPECT_EQ(picky.stays, 5 * round);
        zombie.transform().localPosition = {-5, 0, 0};
        rb->SetVelocity({0, 0, 0});
        f.tw.StepPhysicsTicks(1);
        EXPECT_EQ(picky.exits, round);
        zombie.transform().localPosition = {0, 0, 0};
    }
    EXPECT_TRUE(picky.ignoresContacts(Behaviour::kCollisionEnter));
    EXPECT_FALSE(picky.ignoresContacts(Behaviour::kCollisionStay));
    EXPECT_FALSE(picky.ignoresContacts(Behaviour::kCollisionExit));
    EXPECT_TRUE(plain.ignoresContacts(Behaviour::kCollisionEnter | Behaviour::kCollisionStay | Behaviour::kCollisionExit));
    EXPECT_FALSE(plain.ignoresContacts(Behaviour::kTriggerEnter)) << "never called, not known";
}

// A recorder of one type's filter: heroes only, or every contact without its points.
class HeroesOnly : public ContactRecorder {
public:
    static constexpr ContactFilter kFilter{"Player", "Player", true};
    HeroesOnly() { SetContactFilter(kFilter); }
};
class NoPoints : public ContactRecorder {
public:
    static constexpr ContactFilter kFilter{{}, {}, false};
    NoPoints() { SetContactFilter(kFilter); }
};

// A zombie-like body between a hero and another body, inside a trigger area: its heroes-only
// behaviour hears the hero alone, triggers only once the area is tagged as a hero (the area's
// touch then begins for it, with an enter); a behaviour that reads no points gets none unless the
// other side reads them.
TEST(PhysicsDispatch, ABehavioursContactFilterLetsThroughOnlyWhatItsTypeWants) {
    Calls calls;
    Fixture f;
    GameObject& z = f.Body("z", {0, 0, 0});
    f.Shape<SphereCollider>(z).radius = 0.5f;
    auto& picky = z.AddComponent<HeroesOnly>();
    picky.out = &calls;
    picky.label = "z";
    GameObject& hero = f.Body("hero", {-0.95f, 0, 0});
    hero.tag = "Player";
    f.Shape<SphereCollider>(hero).radius = 0.5f;
    auto& heroSide = hero.AddComponent<NoPoints>();
    GameObject& mob = f.Body("mob", {0.95f, 0, 0});
    f.Shape<SphereCollider>(mob).radius = 0.5f;
    auto& mobSide = mob.AddComponent<NoPoints>();
    GameObject& area = f.Wall("area", {0, 0, 0}, {4, 1, 4}, true);
    for (int i = 0; i < 4; ++i) {
        hero.GetComponent<RigidBody>()->SetVelocity({1, 0, 0});
        mob.GetComponent<RigidBody>()->SetVelocity({-1, 0, 0});
        f.tw.StepPhysicsTicks(1);
    }
    EXPECT_THAT(calls, ElementsAre("z:CollisionEnter(hero)", "z:CollisionStay(hero)", "z:CollisionStay(hero)",
                                   "z:CollisionStay(hero)"));
    EXPECT_GT(picky.lastContactCount, 0u);
    EXPECT_GT(heroSide.lastContactCount, 0u) << "z reads the points of its pair with the hero";
    EXPECT_EQ(mobSide.lastContactCount, 0u) << "nobody reads the points of the pair with the mob";
    EXPECT_FALSE(mobSide.lastContacts.size() > 0);

    calls.clear();
    area.tag = "Player";
    f.tw.StepPhysicsTicks(1);
    EXPECT_THAT(calls, ElementsAre("z:CollisionStay(hero)", "z:TriggerEnter(area)"))
        << "the pair was nobody's while untagged; it starts when the filter lets it through";
    f.tw.StepPhysicsTicks(1);
    area.tag.clear();
    f.tw.StepPhysicsTicks(1);
    EXPECT_THAT(calls, ElementsAre("z:CollisionStay(hero)", "z:TriggerEnter(area)", "z:CollisionStay(hero)",
                                   "z:TriggerStay(area)", "z:CollisionStay(hero)"))
        << "untagged again: the filter keeps its calls out";
}

// Contacts no behaviour takes are left to the next step's own update: a crowd pressing on a wall
// and on itself moves to the bit as when every contact is taken, through a layer switched off and
// on again (which sends the pass through Box2D's filtering).
TEST(PhysicsDispatch, ACrowdStepsAlikeWhetherItsContactsAreTakenOrNot) {
    struct Crowd {
        Calls calls;
        Fixture f;
        std::vector<RigidBody*> bodies;
        explicit Crowd(bool taken) {
            f.Wall("wall", {4, 0, 0}, {1, 1, 8});
            for (int i = 0; i < 24; ++i) {
                GameObject& o = f.Body("ball", {static_cast<float>(i % 6) * 0.9f - 3.0f, 0,
                                                static_cast<float>(i / 6) * 0.9f - 1.5f});
                o.layer = i % 2;
                f.Shape<SphereCollider>(o).radius = 0.5f;
                if (taken) f.Record(o, calls, "ball");
                bodies.push_back(o.GetComponent<RigidBody>());
            }
        }
        void Push(int ticks) {
            for (int t = 0; t < ticks; ++t) {
                for (size_t i = 0; i < bodies.size(); ++i)
                    bodies[i]->SetVelocity({1.5f, 0.0f, 0.3f * static_cast<float>(i % 3) - 0.3f});
                f.tw.StepPhysicsTicks(1);
            }
        }
    };
    Crowd taken(true), untaken(false);
    auto same = [&] {
        for (size_t i = 0; i < taken.bodies.size(); ++i) {
            const glm::vec3 a = taken.bodies[i]->transform().position();
            const glm::vec3 b = untaken.bodies[i]->transform().position();
            if (a != b) return ::testing::AssertionFailure() << "ball " << i << " parted";
        }
        return ::testing::AssertionSuccess();
    };
    for (int round = 0; round < 3; ++round) {
        taken.Push(40);
        untaken.Push(40);
        EXPECT_TRUE(same()) << "round " << round;
        const bool collide = round % 2 == 1;
        taken.f.physics().SetLayerCollision(0, 1, collide);
        untaken.f.physics().SetLayerCollision(0, 1, collide);
    }
    EXPECT_GT(taken.calls.size(), 100u) << "the taken crowd was told of its contacts";
    EXPECT_TRUE(untaken.calls.empty());
}

}  // namespace
}  // namespace lf::testing
