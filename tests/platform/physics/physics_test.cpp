/*
 * Checks the physics service by its visible results: velocities and positions after fixed steps,
 * the strings collected by recorders, and what rays and sphere overlaps find. A typical test
 * builds a fresh world, places a few shapes near the origin, sets a velocity or changes a
 * component, steps ticks of 0.02 s and compares with values worked out by hand. Shapes moved
 * through their transforms are given a step or a short frame before a query looks for them. Where
 * a test needs a second world, it gets its own fixture so that earlier contacts cannot leak in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "physics_fixture.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

using ::testing::ElementsAre;

// Two questions separate the modes: is the push scaled by the step, and is it divided by the mass?
// Force does both (10 * 0.02 / 4 = 0.05), Acceleration only the first (0.2), Impulse only the
// second (10 / 4 = 2.5), and VelocityChange neither (10).
TEST(PhysicsBody, ForceModesChangeVelocityAsDefined) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedDv;  // for a push of 10 along +X
    };
    // Has to equal the length of a physics tick. With another tick length the Force and
    // Acceleration rows fail, while the other two modes do not depend on it.
    const float h = 0.02f;
    const Case cases[] = {
        {ForceMode::Force, 1.0f, 10.0f * h},       {ForceMode::Force, 4.0f, 10.0f * h / 4.0f},
        {ForceMode::Acceleration, 4.0f, 10.0f * h}, {ForceMode::Impulse, 1.0f, 10.0f},
        {ForceMode::Impulse, 4.0f, 2.5f},          {ForceMode::VelocityChange, 1.0f, 10.0f},
        {ForceMode::VelocityChange, 4.0f, 10.0f},
    };
    for (const Case& c : cases) {
        Fixture f;
        GameObject& o = f.Body("b", {0, 0, 0}, c.mass);
        f.Shape<SphereCollider>(o);
        auto* rb = o.GetComponent<RigidBody>();
        rb->AddForce({10, 0, 0}, c.mode);
        f.tw.StepPhysicsTicks(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f) << "mode " << static_cast<int>(c.mode) << " mass " << c.mass;
        // A force lasts one step only: the velocity then holds.
        f.tw.StepPhysicsTicks(3);
        // Holding the speed also relies on a new body having no noticeable drag, since none is set
        // here.
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f);
        EXPECT_GT(o.transform().position().x, 0.0f);
    }
}

// Each tick adds 3 / 2 = 1.5 to the speed, then drag takes 40 * 0.02 = 0.8 of the total and leaves
// a fifth. The speeds run 0.3, 0.36, 0.372 and close in on 0.375.
TEST(PhysicsBody, RepeatedImpulsesAgainstDragReachABoundedSpeed) {
    Fixture f;
    GameObject& o = f.Body("hero", {0, 1.5f, 0}, 2.0f);
    f.Shape<SphereCollider>(o);
    auto* rb = o.GetComponent<RigidBody>();
    rb->drag = 40.0f;
    float previous = 0.0f;
    for (int i = 0; i < 100; ++i) {
        rb->AddForce({0, 0, 3.0f}, ForceMode::Impulse);
        f.tw.StepPhysicsTicks(1);
        // The small slack allows for float rounding once the speed has settled and successive
        // values are practically equal.
        EXPECT_GE(rb->velocity().z + 1e-5f, previous) << "speed climbs monotonically to its bound";
        previous = rb->velocity().z;
    }
    // v* = (1 - d h) / (d h) * I / m right after the drag of the step.
    const float dh = 40.0f * 0.02f;
    const float bound = (1.0f - dh) / dh * 3.0f / 2.0f;
    // The gap to the bound shrinks fivefold per tick, so a hundred ticks are far more than enough
    // for this tolerance.
    EXPECT_NEAR(rb->velocity().z, bound, 1e-3f);
    EXPECT_FLOAT_EQ(o.transform().position().y, 1.5f) << "Y is kept";
    // Without impulses the drag brings it to rest.
    f.tw.StepPhysicsTicks(50);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-4f);
}

TEST(PhysicsBody, WallsStopBodiesAndKinematicBodiesIgnoreForces) {
    Fixture f;
    f.Wall("wall", {3, 0, 0}, {1, 1, 10});
    GameObject& o = f.Body("ball", {0, 0, 0});
    f.Shape<SphereCollider>(o).radius = 0.5f;
    auto* rb = o.GetComponent<RigidBody>();
    rb->SetVelocity({5, 0, 0});
    // Fifty ticks are one second, so an unblocked ball would be at x = 5. Stopping at 2.0 is the
    // wall's face at 2.5 less the radius of 0.5.
    f.tw.StepPhysicsTicks(50);
    EXPECT_NEAR(o.transform().position().x, 2.0f, 0.05f) << "rests against the wall's face at x = 2.5";

    rb->SetKinematic(true);
    // Checked before the next step: switching to kinematic clears the velocity inside the call
    // itself.
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    // If this push were applied, or stored for later, five ticks at speed 100 would carry the ball
    // 10 units along Z.
    rb->AddForce({0, 0, 100}, ForceMode::VelocityChange);
    f.tw.StepPhysicsTicks(5);
    EXPECT_NEAR(o.transform().position().z, 0.0f, 1e-5f);
    // The target is reached within one tick, which amounts to a speed of 50. If that speed stayed
    // on the body, the two further ticks below would take it to z = 3.
    rb->MovePosition({0, 0, 1});
    f.tw.StepPhysicsTicks(1);
    EXPECT_NEAR(o.transform().position().z, 1.0f, 1e-4f);
    f.tw.StepPhysicsTicks(2);
    EXPECT_NEAR(o.transform().position().z, 1.0f, 1e-4f) << "a kinematic move lasts one step";
}

TEST(PhysicsBody, ABodySlidingAlongOneWallStillStopsAtTheNextThinOne) {
    // A ball leaning on a long wall (a contact the solver resolves every step) runs fast along it
    // at a thin crossing wall: the crossing wall's first touch is still swept.
    Fixture f;
    // The wall fills z from -0.7 to -0.5, so a ball of radius 0.5 at the origin touches it from
    // the start.
    f.Wall("long wall", {0, 0, -0.6f}, {20, 1, 0.2f});
    // The wall fills x from 2.95 to 3.05, so a ball stopped by it has its centre near 2.45.
    // Unswept steps would put the centre at 2.4 and then 3.6, beyond the wall.
    f.Wall("thin wall", {3, 0, 0}, {0.1f, 1, 4});
    GameObject& ball = f.Body("ball", {0, 0, 0});
    f.Shape<SphereCollider>(ball).radius = 0.5f;
    auto* rb = ball.GetComponent<RigidBody>();
    // The velocity is set again before each step because the contacts take away the part that
    // points into a wall.
    for (int i = 0; i < 20; ++i) {
        rb->SetVelocity({60, 0, -2});  // 1.2 m per step, pressed on the long wall
        f.tw.StepPhysicsTicks(1);
    }
    EXPECT_LT(ball.transform().position().x, 2.5f) << "stopped at the thin wall's face";
    EXPECT_GT(ball.transform().position().z, -0.05f) << "and never inside the long one";
}

// The arrow fails to touch the target by stepping alone: its centre goes from 2.4 to 3.2, so its
// front edge is at 2.45 before the jump and its rear edge at 3.15 after it, while the target fills
// 2.9 to 3.1. Only a sweep between the two positions finds the hit.
TEST(PhysicsBody, ContinuousCollisionStopsFastBodiesAtThinMovingOnes) {
    for (bool continuous : {false, true}) {
        Calls calls;
        Fixture f;
        // The target has a RigidBody, so this is body against body, not body against static wall.
        // Its mass of 50 against 0.1 keeps it almost still when struck.
        GameObject& target = f.Body("target", {3, 0, 0}, 50.0f);
        f.Shape<BoxCollider>(target).size = {0.2f, 1, 2};
        GameObject& arrow = f.Body("arrow", {0, 0, 0}, 0.1f);
        f.Shape<BoxCollider>(arrow).size = {0.1f, 0.1f, 0.1f};
        auto* rb = arrow.GetComponent<RigidBody>();
        rb->continuousCollision = continuous;
        f.Record(arrow, calls, "arrow");
        rb->SetVelocity({40, 0, 0});  // 0.8 m per step
        f.tw.StepPhysicsTicks(10);
        if (continuous) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front(), "arrow:CollisionEnter(target)");
            EXPECT_LT(arrow.transform().position().x, 3.0f);
        } else {
            // Ten free ticks of 0.8 end at x = 8, well past this limit.
            EXPECT_GT(arrow.transform().position().x, 3.5f) << "without it the arrow passes through";
        }
    }
}

TEST(PhysicsBody, AngularVelocityTurnsTheObjectAboutWorldY) {
    Fixture f;
    GameObject& o = f.Body("spinner", {0, 0, 0});
    o.transform().SetEulerAngles({90, 0, 0});  // a flat sprite
    f.Shape<BoxCollider>(o);
    auto* rb = o.GetComponent<RigidBody>();
    // With angular drag the turn would fall short of the exact 90 degrees expected after one
    // second.
    rb->angularDrag = 0.0f;
    // Angular velocity is in degrees per second: fifty ticks of 0.02 s at 90 give a quarter turn.
    rb->SetAngularVelocity(90.0f);
    f.tw.StepPhysicsTicks(50);
    // Yaw 90 turns local +X to world -Z; the tilt about X is kept (local +Y lies along world +X).
    const glm::vec3 right = o.transform().right();
    const glm::vec3 up = o.transform().up();
    EXPECT_NEAR(right.z, -1.0f, 1e-3f);
    EXPECT_NEAR(up.x, 1.0f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity(), 90.0f, 1e-3f);

    EXPECT_NEAR(rb->yaw(), 90.0f, 0.1f);
    // The spin of 90 degrees per second is not cleared first. Unfrozen, ten ticks would add 18
    // degrees and bring right.z to about -0.95, outside the tolerance.
    rb->freezeRotation = true;
    f.tw.StepPhysicsTicks(10);
    EXPECT_NEAR(o.transform().right().z, -1.0f, 1e-3f);
    // Freezing stops the body from being turned by its spin, but an explicit yaw still takes
    // effect, and it must leave the tilt about X alone.
    rb->SetYaw(180.0f);
    f.tw.StepPhysicsTicks(1);
    EXPECT_NEAR(rb->yaw(), 180.0f, 0.1f);
    EXPECT_NEAR(o.transform().up().y, 0.0f, 1e-3f) << "still lying flat";
}

// Sixty ticks at 0.1 carry the ball from x = -3 to 3, right through the zone, so one run covers
// enter, stay and exit.
TEST(PhysicsContacts, TriggerEnterStayExitInOrderWithOneStayPerStep) {
    Calls calls;  // outlives the world, whose teardown still reports exits
    Fixture f;
    GameObject& zone = f.Wall("zone", {0, 0, 0}, {2, 1, 2}, /*trigger=*/true);
    GameObject& ball = f.Body("ball", {-3, 0, 0});
    f.Shape<SphereCollider>(ball).radius = 0.25f;
    f.Record(zone, calls, "zone");
    f.Record(ball, calls, "ball");
    // 2.5 units of travel at 0.1 per step: inside while the centre is within 1.25 of 0.
    ball.GetComponent<RigidBody>()->SetVelocity({5, 0, 0});
    f.tw.StepPhysicsTicks(60);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "zone:TriggerEnter(ball)");
    EXPECT_EQ(calls[1], "ball:TriggerEnter(zone)");
    const auto stays = std::count(calls.begin(), calls.end(), "zone:TriggerStay(ball)");
    // Centres from -1.2 to 1.2 in steps of 0.1 are 25 ticks inside, the first of which reports the
    // enter, leaving about 24 stays. The range leaves room for a tick falling either way at the
    // edges.
    EXPECT_GE(stays, 23);
    EXPECT_LE(stays, 26);
    // Both sides are told equally often, so a stay delivered to one side alone would show up here.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ball:TriggerStay(zone)"), stays);
    EXPECT_EQ(calls[calls.size() - 2], "zone:TriggerExit(ball)");
    EXPECT_EQ(calls.back(), "ball:TriggerExit(zone)");
    EXPECT_NEAR(ball.transform().position().x, 3.0f, 1e-3f) << "a trigger stops nothing";
}

TEST(PhysicsContacts, CollisionStayEveryStepWithContactPoints) {
    Calls calls;  // outlives the world, whose teardown still reports exits
    Fixture f;
    // The near face is at x = 0.5, exactly where the zombie's surface starts, so the first tick
    // already makes contact.
    GameObject& wall = f.Wall("boards", {1, 0, 0}, {1, 1, 4});
    GameObject& zombie = f.Body("zombie", {0, 0, 0});
    f.Shape<SphereCollider>(zombie).radius = 0.5f;
    auto& wallRec = f.Record(wall, calls, "boards");
    auto* rb = zombie.GetComponent<RigidBody>();
    rb->SetVelocity({1, 0, 0});
    f.tw.StepPhysicsTicks(2);
    // The tick that reports the enter reports no stay; stays begin with the tick after it.
    ASSERT_THAT(calls, ElementsAre("boards:CollisionEnter(zombie)", "boards:CollisionStay(zombie)"));
    ASSERT_EQ(wallRec.lastContactCount, 1u) << "box against circle: one point";
    const ContactPoint& cp = wallRec.lastContacts[0];
    // The recorder sits on the wall, so the wall is this collider and the zombie the other. The
    // normal therefore points along +X, from the zombie to the wall.
    EXPECT_EQ(cp.thisCollider, wall.GetComponent<Collider>());
    EXPECT_EQ(cp.otherCollider, zombie.GetComponent<Collider>());
    EXPECT_NEAR(cp.normal.x, 1.0f, 1e-4f) << "from the other collider towards this one";
    EXPECT_NEAR(cp.point.x, 0.5f, 0.02f);

    // Pressing on: one stay per step.
    calls.clear();
    for (int i = 0; i < 10; ++i) {
        // The wall cancels the speed in each step, so the push has to be renewed to keep the
        // zombie pressed against it.
        rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
        f.tw.StepPhysicsTicks(1);
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "boards:CollisionStay(zombie)"), 10);
    // Ten stays and nothing else: a contact that flickered would add exits and enters to the
    // total.
    EXPECT_EQ(calls.size(), 10u);

    // A flat box face on a flat box face gives two points.
    Fixture g;
    GameObject& floorWall = g.Wall("w", {1, 0, 0}, {1, 1, 4});
    GameObject& crate = g.Body("crate", {0, 0, 0});
    // The default box is one unit wide, so its face at x = 0.5 lies flat against the wall from the
    // start.
    g.Shape<BoxCollider>(crate);
    auto& rec = g.Record(floorWall, calls, "w");
    crate.GetComponent<RigidBody>()->SetVelocity({1, 0, 0});
    g.tw.StepPhysicsTicks(2);
    EXPECT_EQ(rec.lastContactCount, 2u);
}

TEST(PhysicsContacts, DeactivatingOrDestroyingEndsContactsWithExitsAtOnce) {
    Calls calls;  // outlives the world, whose teardown still reports exits
    Fixture f;
    // The hero starts inside the door's trigger, so a single tick is enough to open the pair.
    GameObject& door = f.Wall("door", {0, 0, 0}, {2, 1, 2}, true);
    GameObject& hero = f.Body("hero", {0, 0, 0});
    f.Shape<SphereCollider>(hero);
    f.Record(door, calls, "door");
    f.Record(hero, calls, "hero");
    f.tw.StepPhysicsTicks(1);
    ASSERT_THAT(calls, ElementsAre("door:TriggerEnter(hero)", "hero:TriggerEnter(door)"));

    calls.clear();
    door.SetActive(false);
    EXPECT_THAT(calls, ElementsAre("hero:TriggerExit(door)")) << "inside SetActive, to the side still active";
    f.tw.StepPhysicsTicks(2);
    // The steps that follow must not report the same ending a second time.
    EXPECT_THAT(calls, ElementsAre("hero:TriggerExit(door)"));

    // Back in play: a fresh enter.
    calls.clear();
    door.SetActive(true);
    f.tw.StepPhysicsTicks(1);
    EXPECT_THAT(calls, ElementsAre("door:TriggerEnter(hero)", "hero:TriggerEnter(door)"));

    // Destroyed: the exit arrives while the collider still exists (end of the frame).
    calls.clear();
    f.tw->Destroy(&door);
    // Destroy only marks the door here; nothing is reported until the frame ends.
    EXPECT_TRUE(calls.empty());
    f.tw.StepFrames(1, 0.001);
    EXPECT_THAT(calls, ElementsAre("hero:TriggerExit(door)"));
    f.tw.StepPhysicsTicks(2);
    EXPECT_THAT(calls, ElementsAre("hero:TriggerExit(door)"));

    // Disabling only the collider tells both sides.
    Calls c2;
    Fixture g;
    GameObject& zone = g.Wall("zone", {0, 0, 0}, {2, 1, 2}, true);
    GameObject& ball = g.Body("ball", {0, 0, 0});
    auto& sphere = g.Shape<SphereCollider>(ball);
    g.Record(zone, c2, "zone");
    g.Record(ball, c2, "ball");
    g.tw.StepPhysicsTicks(1);
    c2.clear();
    // Both objects stay active, so both hear the exit, unlike with SetActive, where the
    // switched-off side is silent.
    sphere.SetEnabled(false);
    EXPECT_THAT(c2, ElementsAre("zone:TriggerExit(ball)", "ball:TriggerExit(zone)"));

    // An exit that switches off another collider in contact: its exits follow in the same call.
    GameObject& second = g.Wall("second", {0, 0, 0}, {3, 1, 3}, true);
    // Enabling the sphere again and stepping once puts the ball in contact with both triggers,
    // which the nested exit below needs.
    sphere.SetEnabled(true);
    g.tw.StepPhysicsTicks(1);
    c2.clear();
    // The recorder writes its line before it runs this hook, so the exit from zone is listed
    // before the one from second that the hook causes. The check on zone keeps that nested exit
    // from acting again.
    ball.GetComponent<ContactRecorder>()->onTriggerExit = [&](Collider& o) {
        if (&o.gameObject() == &zone) second.SetActive(false);
    };
    zone.SetActive(false);
    EXPECT_THAT(c2, ElementsAre("ball:TriggerExit(zone)", "ball:TriggerExit(second)"));
    g.tw.StepPhysicsTicks(2);
    // Both pairs are gone after the call, so later steps find nothing left to report.
    EXPECT_EQ(c2.size(), 2u);
}

TEST(PhysicsContacts, ChangesInsideCallbacksTakeEffectSafely) {
    Calls calls;  // outlives the world, whose teardown still reports exits
    Fixture f;
    GameObject& arrow = f.Body("arrow", {0, 0, 0}, 0.1f);
    auto& arrowBox = f.Shape<BoxCollider>(arrow);
    arrowBox.size = {0.5f, 0.1f, 0.1f};
    GameObject& zombie = f.Body("zombie", {2, 0, 0});
    f.Shape<SphereCollider>(zombie);
    // A kinematic zombie is not pushed by the arrow, so the later offset check starts from a
    // target at rest.
    zombie.GetComponent<RigidBody>()->SetKinematic(true);
    f.Record(zombie, calls, "zombie");
    auto& rec = f.Record(arrow, calls, "arrow");
    // The arrow sticks: collider off, body kinematic, parented to the zombie, all inside enter.
    rec.onCollisionEnter = [&](const Collision& c) {
        // This ends the pair while the arrow's enter callback is still running. The enter is
        // already written, so the list reads enter, then exit, and the service must notice that
        // the pair is gone before it turns to the zombie.
        arrowBox.SetEnabled(false);
        auto* rb = arrow.GetComponent<RigidBody>();
        rb->SetKinematic(true);
        // The collision names the other object, so the arrow becomes a child of the zombie.
        arrow.SetParent(c.gameObject);
    };
    arrow.GetComponent<RigidBody>()->SetVelocity({10, 0, 0});
    // At 0.2 per tick, thirty ticks would carry a free arrow 6 units, far past the zombie at x =
    // 2.
    f.tw.StepPhysicsTicks(30);
    EXPECT_THAT(calls, ElementsAre("arrow:CollisionEnter(zombie)", "arrow:CollisionExit(zombie)"))
        << "the pair ended inside the arrow's callback, before the zombie was told of it";
    // The stuck arrow rides along with the zombie.
    const float offset = arrow.transform().position().x - zombie.transform().position().x;
    zombie.GetComponent<RigidBody>()->MovePosition({5, 0, 0});
    f.tw.StepPhysicsTicks(1);
    // The arrow still has its own RigidBody. Being kinematic must not pin it to its old world
    // position when its parent moves.
    EXPECT_NEAR(arrow.transform().position().x - zombie.transform().position().x, offset, 1e-4f);

    // A behaviour that deactivates its own object inside a trigger enter.
    Calls c2;
    Fixture g;
    GameObject& trap = g.Wall("trap", {0, 0, 0}, {2, 1, 2}, true);
    GameObject& z = g.Body("z", {0, 0, 0});
    g.Shape<SphereCollider>(z);
    auto& zr = g.Record(z, c2, "z");
    // The trap's recorder is added last, yet the trap is told first below: the notification order
    // does not follow the order in which recorders were added.
    g.Record(trap, c2, "trap");
    // The object leaves play during its own callback. The trap still hears the exit, but z, now
    // inactive, does not, and the remaining two ticks add no stays.
    zr.onTriggerEnter = [&](Collider&) { z.SetActive(false); };
    g.tw.StepPhysicsTicks(3);
    EXPECT_THAT(c2, ElementsAre("trap:TriggerEnter(z)", "z:TriggerEnter(trap)", "trap:TriggerExit(z)"));
}

TEST(PhysicsContacts, SwitchingKinematicOrTriggerKeepsOrSwitchesThePair) {
    Calls calls;  // outlives the world, whose teardown still reports exits
    Fixture f;
    GameObject& spell = f.Body("spell", {0, 0, 0});
    auto& area = f.Shape<SphereCollider>(spell);
    area.radius = 2.0f;
    area.SetTrigger(true);
    GameObject& zombie = f.Body("zombie", {1, 0, 0});
    f.Shape<SphereCollider>(zombie);
    f.Record(zombie, calls, "zombie");
    f.tw.StepPhysicsTicks(1);
    // The overlap itself is unchanged, so the pair has to survive the switch: three ticks give
    // three stays, with no exit and fresh enter between them.
    spell.GetComponent<RigidBody>()->SetKinematic(true);
    f.tw.StepPhysicsTicks(3);
    EXPECT_THAT(calls, ElementsAre("zombie:TriggerEnter(spell)", "zombie:TriggerStay(spell)",
                                   "zombie:TriggerStay(spell)", "zombie:TriggerStay(spell)"));
    calls.clear();
    area.SetTrigger(false);  // solid now: the overlap ends as a trigger and starts as a collision
    f.tw.StepPhysicsTicks(1);
    // The list is read only after the step, so the test fixes the order of exit and enter but not
    // whether the exit arrives during SetTrigger or during the step.
    EXPECT_THAT(calls, ElementsAre("zombie:TriggerExit(spell)", "zombie:CollisionEnter(spell)"));
}

TEST(PhysicsLayers, MatrixAndMasksFilter) {
    Calls calls;  // outlives the world, whose teardown still reports exits
    Fixture f;
    GameObject& wall = f.Wall("wall", {2, 0, 0}, {1, 1, 4});
    wall.layer = 3;
    GameObject& arrow = f.Body("arrow", {0, 0, 0});
    arrow.layer = 17;
    f.Shape<SphereCollider>(arrow).radius = 0.25f;
    f.Record(arrow, calls, "arrow");
    // The layers are set as 17, 3 and read back as 3, 17: a pair of layers has one setting,
    // whichever is named first.
    f.physics().SetLayerCollision(17, 3, false);
    EXPECT_FALSE(f.physics().GetLayerCollision(3, 17));
    arrow.GetComponent<RigidBody>()->SetVelocity({5, 0, 0});
    f.tw.StepPhysicsTicks(40);
    EXPECT_TRUE(calls.empty());
    EXPECT_GT(arrow.transform().position().x, 3.0f) << "passes through";

    RaycastHit hit;
    // The mask has one bit per layer, and bit 3 selects the wall. The collision matrix plays no
    // part for a ray. The hit lies 6.5 away, from x = -5 to the face at 1.5.
    EXPECT_TRUE(f.physics().Raycast({-5, 0, 0}, {1, 0, 0}, hit, 100.0f, 1u << 3));
    EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    // Clearing the bits of both layers in use leaves nothing for the ray to find.
    EXPECT_FALSE(f.physics().Raycast({-5, 0, 0}, {1, 0, 0}, hit, 100.0f, ~(1u << 3) & ~(1u << 17)));
    EXPECT_FALSE(f.physics().Raycast({-5, 0, 0}, {1, 0, 0}, hit, 6.0f)) << "out of reach";

    // Changing an object's layer at run time.
    wall.layer = 4;
    // Asked before and again after a step: the new layer has to count at once, and the step must
    // not bring the old one back.
    EXPECT_FALSE(f.physics().Raycast({-5, 0, 0}, {1, 0, 0}, hit, 100.0f, 1u << 3));
    f.tw.StepPhysicsTicks(1);
    EXPECT_FALSE(f.physics().Raycast({-5, 0, 0}, {1, 0, 0}, hit, 100.0f, 1u << 3));
    EXPECT_TRUE(f.physics().Raycast({-5, 0, 0}, {1, 0, 0}, hit, 100.0f, 1u << 4));
}

TEST(PhysicsQueries, ChildCollidersBelongToTheBodyAndReportItsObject) {
    Fixture f;
    GameObject& hero = f.Body("hero", {0, 0, 0});
    GameObject& sword = f.tw->CreateObject("sword", &hero);
    sword.transform().localPosition = {1.5f, 0, 0};
    auto& blade = sword.AddComponent<BoxCollider>();
    blade.size = {1, 1, 0.2f};
    blade.SetTrigger(true);
    // The sword has no RigidBody of its own, so its collider attaches to the hero's, and hits name
    // the hero as their object while the collider is still the blade.
    EXPECT_EQ(blade.attachedRigidbody(), hero.GetComponent<RigidBody>());
    EXPECT_EQ(&blade.reportedObject(), &hero);

    RaycastHit hit;
    // The blade is a trigger, and a ray with default arguments hits it all the same.
    ASSERT_TRUE(f.physics().Raycast({1.5f, 0, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.collider, &blade);
    EXPECT_EQ(hit.gameObject, &hero);

    // The child follows the body.
    hero.GetComponent<RigidBody>()->SetVelocity({0, 0, 5});
    f.tw.StepPhysicsTicks(10);
    ASSERT_TRUE(f.physics().Raycast({1.5f, 0, -5}, {0, 0, 1}, hit, 10.0f));
    // Ten ticks at speed 5 move the hero to z = 1, and the blade's near face lies half its
    // thickness of 0.2 before that.
    EXPECT_NEAR(hit.point.z, 1.0f - 0.1f, 1e-3f);
    // The child's own turn (a sword swing) reshapes the body's fixture.
    sword.transform().localPosition = {0, 0, 1.5f};
    f.tw.StepPhysicsTicks(1);
    // The blade now covers x from -0.5 to 0.5, so a ray at 1.5 misses it. The longer reach of 20
    // rules out range as the reason for the miss.
    EXPECT_FALSE(f.physics().Raycast({1.5f, 0, -5}, {0, 0, 1}, hit, 20.0f));

    // A static collider reports itself.
    GameObject& wall = f.Wall("wall", {10, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(f.physics().Raycast({0, 0, 0}, {1, 0, 0}, hit, 20.0f));
    EXPECT_EQ(hit.gameObject, &wall);
    EXPECT_EQ(hit.collider->attachedRigidbody(), nullptr);
}

TEST(PhysicsQueries, RaysStartingInsideAColliderDoNotHitIt) {
    Fixture f;
    GameObject& hero = f.Body("hero", {0, 0, 0});
    f.Shape<SphereCollider>(hero).radius = 0.5f;
    GameObject& lying = f.Body("lying", {0, 0, 5});
    auto& cap = f.Shape<CapsuleCollider>(lying);
    cap.direction = 0;  // along X: a rounded bar from x = -1 to 1
    cap.radius = 0.5f;
    // The height includes the rounded ends: 2.0 overall is a straight part of 1.0 plus a radius of
    // 0.5 at each end.
    cap.height = 2.0f;
    GameObject& zombie = f.Body("zombie", {4, 0, 0});
    f.Shape<BoxCollider>(zombie);

    RaycastHit hit;
    ASSERT_TRUE(f.physics().Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f));
    EXPECT_EQ(hit.gameObject, &zombie) << "the hero's own body does not block its aiming ray";
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    // Starting inside the middle of the capsule and leaving through its cap: no hit on it.
    EXPECT_FALSE(f.physics().Raycast({0, 0, 5}, {1, 0, 0}, hit, 3.0f));
    // From outside, the capsule's cap is hit.
    ASSERT_TRUE(f.physics().Raycast({-3, 0, 5}, {1, 0, 0}, hit, 10.0f));
    // The ray runs from x = -3 to the tip of the cap at -1.
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    // A ray with a vertical part measures its distance in 3D.
    ASSERT_TRUE(f.physics().Raycast({0, 0, 0}, {3, 4, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.point.x, 3.5f, 1e-4f);
    // Direction (3, 4, 0) has length 5, so covering 3.5 along X takes 3.5 * 5 / 3, about 5.83 in
    // 3D. The ray is then at y = 4.67, above the box, and still hits: height does not limit a
    // shape.
    EXPECT_NEAR(hit.distance, 3.5f * 5.0f / 3.0f, 1e-3f);
    // A vertical ray has no direction in the XZ plane, where the shapes lie.
    EXPECT_FALSE(f.physics().Raycast({0, 0, 0}, {0, 1, 0}, hit, 10.0f)) << "straight up hits nothing";
}

TEST(PhysicsQueries, RaycastAllAndOverlapSphere) {
    Fixture f;
    std::vector<GameObject*> walls;
    // The walls are created from far to near, at x = 8, 6, 4 and 2. Creation order is thus the
    // reverse of distance order, and neither can pass for the other in the checks below.
    for (int i = 0; i < 4; ++i) walls.push_back(&f.Wall("w", {2.0f + 2.0f * static_cast<float>(3 - i), 0, 0}, {1, 1, 1}));
    std::vector<RaycastHit> hits;
    ASSERT_EQ(f.physics().RaycastAll({0, 0, 0}, {1, 0, 0}, 100.0f, Physics::kAllLayers, hits), 4);
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].gameObject, walls[3 - i]) << "nearest first";
        EXPECT_NEAR(hits[i].distance, 1.5f + 2.0f * static_cast<float>(i), 1e-4f);
    }
    // The near faces are at 1.5, 3.5, 5.5 and 7.5, so a reach of 4 takes in two.
    EXPECT_EQ(f.physics().RaycastAll({0, 0, 0}, {1, 0, 0}, 4.0f, Physics::kAllLayers, hits), 2);

    std::vector<Collider*> found;
    // The sphere's centre is 0.5 from the walls at x = 2 and x = 4 and 2.5 from the one at 6, so
    // exactly two overlap.
    EXPECT_EQ(f.physics().OverlapSphere({3, 0, 0.5f}, 1.0f, Physics::kAllLayers, found), 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_LT(found[0]->serial(), found[1]->serial()) << "creation order";
    EXPECT_EQ(f.physics().OverlapSphere({4, 0, 3}, 1.0f, Physics::kAllLayers, found), 0);
    // The layer is changed without a step or frame in between, and the mask must already see it.
    walls[0]->layer = 5;
    EXPECT_EQ(f.physics().OverlapSphere({0, 0, 0}, 20.0f, 1u << 5, found), 1);

    // A collider moved by its transform is found at its new place at the next query frame.
    walls[1]->transform().localPosition = {0, 0, 20};
    f.tw.StepFrames(1, 0.001);
    EXPECT_EQ(f.physics().OverlapSphere({0, 0, 20}, 1.0f, Physics::kAllLayers, found), 1);
}

// One NaN goes into a body's position and one into a static wall's scale, then into each kind of
// query. Queries have to answer with no hit, and neither object may stay broken once its transform
// is mended.
TEST(PhysicsQueries, BrokenTransformsAndQueriesAreHarmless) {
    Fixture f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject& wall = f.Wall("wall", {3, 0, 0}, {1, 1, 1});
    GameObject& ball = f.Body("ball", {0, 0, 0});
    f.Shape<SphereCollider>(ball);
    ball.transform().localPosition = {nan, 0, 0};
    wall.transform().localScale = {nan, 1, 1};
    f.tw.StepPhysicsTicks(3);
    RaycastHit hit;
    std::vector<RaycastHit> hits;
    std::vector<Collider*> found;
    EXPECT_FALSE(f.physics().Raycast({nan, 0, 0}, {1, 0, 0}, hit, 10.0f));
    EXPECT_FALSE(f.physics().Raycast({0, 0, 0}, {nan, 0, 0}, hit, 10.0f));
    // The ray itself is valid here; a NaN reach alone must give an empty result.
    EXPECT_EQ(f.physics().RaycastAll({0, 0, 0}, {1, 0, 0}, nan, Physics::kAllLayers, hits), 0);
    EXPECT_EQ(f.physics().OverlapSphere({0, 0, 0}, nan, Physics::kAllLayers, found), 0);
    EXPECT_EQ(f.physics().OverlapSphere({nan, 0, 0}, 1.0f, Physics::kAllLayers, found), 0);
    // Mended, both take part again.
    ball.transform().localPosition = {0, 0, 0};
    wall.transform().localScale = {1, 1, 1};
    f.tw.StepPhysicsTicks(1);
    ASSERT_TRUE(f.physics().Raycast({-5, 0, 0}, {1, 0, 0}, hit, 20.0f));
    EXPECT_EQ(hit.gameObject, &ball);
    // Starting at x = 1 leaves the ball behind the ray, so the wall is the first thing it can
    // meet.
    ASSERT_TRUE(f.physics().Raycast({1, 0, 0}, {1, 0, 0}, hit, 20.0f));
    EXPECT_EQ(hit.gameObject, &wall);
}

TEST(PhysicsQueries, RotatedAndScaledShapesFollowTheirObject) {
    Fixture f;
    GameObject& wall = f.Wall("wall", {0, 0, 0}, {4, 1, 0.5f});  // long along X
    RaycastHit hit;
    EXPECT_TRUE(f.physics().Raycast({1.5f, 0, -5}, {0, 0, 1}, hit, 10.0f));
    wall.transform().SetEulerAngles({0, 90, 0});  // now long along Z
    f.tw.StepFrames(1, 0.001);
    // After the turn only the thickness lies along X, from -0.25 to 0.25, so the ray at 1.5 passes
    // by.
    EXPECT_FALSE(f.physics().Raycast({1.5f, 0, -5}, {0, 0, 1}, hit, 10.0f));
    ASSERT_TRUE(f.physics().Raycast({0, 0, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_NEAR(hit.point.z, -2.0f, 1e-3f);
    // Scale works on the object's own axes before the rotation. Local Z now lies along world X, so
    // the thickness of 0.5 doubles to 1 and the face comes to -0.5.
    wall.transform().localScale = {1, 1, 2};
    f.tw.StepFrames(1, 0.001);
    ASSERT_TRUE(f.physics().Raycast({-5, 0, 0}, {1, 0, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f) << "scaled thickness";
    auto* box = wall.GetComponent<BoxCollider>();
    box->center = {0, 0, 0};
    // The scale of 2 still applies: a depth of 2 becomes 4, which puts the face at x = -2.
    box->SetSize({4, 1, 2});
    f.tw.StepFrames(1, 0.001);
    ASSERT_TRUE(f.physics().Raycast({-5, 0, 0}, {1, 0, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.point.x, -2.0f, 1e-3f);
}

// A wall at the end of a chain of parents, shallow and deeper than the service remembers: every
// change anywhere up the chain, between steps where nothing moved, reaches its shape.
TEST(PhysicsQueries, StaticShapesFollowChangesAnywhereUpTheirParents) {
    // At depth 1 the root is also the last parent, so the front and the back of the chain are the
    // same object; the expected numbers hold for all three depths.
    for (int depth : {1, 2, 6}) {
        SCOPED_TRACE(depth);
        Fixture f;
        std::vector<GameObject*> chain{&f.tw->CreateObject("root")};
        for (int i = 1; i < depth; ++i) chain.push_back(&f.tw->CreateObject("link", chain.back()));
        GameObject& wall = f.tw->CreateObject("wall", chain.back());
        auto& box = wall.AddComponent<BoxCollider>();
        box.size = {1, 1, 1};
        auto frontAlongX = [&](float z) {
            f.tw.StepFrames(2, 0.001);  // a step with nothing changed, then the check
            RaycastHit hit;
            // A hit can only lie between x = -5 and 15, so 99 cannot be mistaken for one and
            // stands for a miss.
            return f.physics().Raycast({-5, 0, z}, {1, 0, 0}, hit, 20.0f) ? hit.point.x : 99.0f;
        };
        EXPECT_NEAR(frontAlongX(0), -0.5f, 1e-3f);
        chain.front()->transform().localPosition = {2, 0, 0};
        EXPECT_NEAR(frontAlongX(0), 1.5f, 1e-3f) << "root moved";
        chain.back()->transform().localScale = {3, 1, 1};
        // Three times as wide about x = 2 covers 0.5 to 3.5.
        EXPECT_NEAR(frontAlongX(0), 0.5f, 1e-3f) << "last parent scaled";
        chain.front()->transform().SetEulerAngles({0, 90, 0});  // the wide side now lies along Z
        EXPECT_NEAR(frontAlongX(0), 1.5f, 1e-3f) << "root turned";
        // The widened side reaches 1.5 along Z, so a ray at 1.2 still meets the box.
        EXPECT_NEAR(frontAlongX(1.2f), 1.5f, 1e-3f);
        box.size = {0.5f, 1, 1};
        // Half of 0.5 times the scale of 3 is 0.75, which no longer reaches z = 1.2.
        EXPECT_NEAR(frontAlongX(1.2f), 99.0f, 1e-3f) << "size changed";
        GameObject& other = f.tw->CreateObject("other");
        other.transform().localPosition = {-3, 0, 0};
        // Passing false keeps the wall's local values, not its world place. The wall drops the old
        // chain's turn and scale and lands at x = -3, with its face 0.25 before that.
        wall.SetParent(&other, false);
        EXPECT_NEAR(frontAlongX(0), -3.25f, 1e-3f) << "new parent";
    }
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

TEST(PhysicsScenes, ASceneChangeEmptiesTheWorldButKeptBodiesStay) {
    TestWorld tw;
    Physics& physics = *tw->GetService<Physics>();
    Navigation& nav = *tw->GetService<Navigation>();
    // Held outside the builder so that the same object can be checked after the change of scene;
    // that relies on KeepAcrossScenes leaving it alive.
    GameObject* hero = nullptr;
    tw.BuildScene([&](World& w) {
        GameObject& wall = w.CreateObject("wall");
        wall.transform().localPosition = {5, 0, 0};
        wall.AddComponent<BoxCollider>().navigationStatic = true;
        hero = &w.CreateObject("hero");
        hero->AddComponent<RigidBody>();
        hero->AddComponent<SphereCollider>();
        hero->KeepAcrossScenes();
    });
    NavBuildDef def;
    def.boundsMin = {-10, 0, -10};
    def.boundsMax = {10, 0, 10};
    // The build has to succeed first, or the later check that no mesh is left would prove nothing.
    ASSERT_TRUE(nav.Build(def));
    EXPECT_EQ(physics.colliderCount(), 2u);
    tw.BuildScene([](World& w) { w.CreateObject("empty"); });
    EXPECT_EQ(physics.colliderCount(), 1u);
    // The body is counted apart from its collider: the hero must keep both through the change.
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_FALSE(nav.built()) << "the mesh belonged to the old scene";
    RaycastHit hit;
    // Coming from x = 10, the ray would meet the wall's face at 5.5 before the hero if the wall
    // were still there.
    ASSERT_TRUE(physics.Raycast({10, 0, 0}, {-1, 0, 0}, hit, 20.0f));
    EXPECT_EQ(hit.gameObject, hero) << "the wall is gone";
    hero->GetComponent<RigidBody>()->SetVelocity({1, 0, 0});
    // One second at speed 1 moves the hero one unit, provided its body is still being stepped.
    tw.StepPhysicsTicks(50);
    EXPECT_NEAR(hero->transform().position().x, 1.0f, 1e-3f) << "the kept body still simulates";
}

}  // namespace
}  // namespace lf::testing
