/*
 * Checks a world's object tree: transform maths, sibling order and re-parenting, searches, named
 * messages and object templates. Small behaviours attached to the objects make the results
 * visible, by carrying an id, storing the messages received or recording activation. Tests that
 * need a world build their own TestWorld, so no object passes from one to another. Refused
 * operations are checked twice, by their result and by the line they leave in the world's log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <vector>

#include "support/test_world.h"

namespace lf::testing {
namespace {

class Marker : public Behaviour {
public:
    int id = 0;
};

// Accepts two message names and stores them in order of arrival. The value it returns decides what
// SendMessage reports: false for an unknown name counts as no receiver.
class Listener : public Behaviour {
public:
    std::vector<std::string> got;
    float lastFloat = 0;
    bool OnMessage(std::string_view name, const MessageArg& arg) override {
        if (name != "Stun" && name != "ZombieHit") return false;
        got.emplace_back(name);
        // std::get_if gives null when the argument holds another type, such as the object
        // reference sent with "ZombieHit", so lastFloat then keeps its earlier value.
        if (auto* f = std::get_if<float>(&arg)) lastFloat = *f;
        return true;
    }
};

// Allows 1e-4 on each component. A failure is reported at the line in this helper, so the printed
// vectors are the clue to which call failed.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f)))
        << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z
        << ")";
}

TEST(Transform, FlatSpriteAtYawFacesCosMinusYaw) {
    TestWorld tw;
    GameObject& o = tw->CreateObject("sprite");
    for (float yaw : {0.0f, 30.0f, 90.0f, 200.0f, -45.0f}) {
        o.transform().SetEulerAngles({90.0f, yaw, 0.0f});
        // Yaw turns right-handed about Y, hence the minus sign: yaw 30 takes the sprite's right to
        // about (0.866, 0, -0.5).
        const float r = glm::radians(-yaw);
        ExpectNear(o.transform().right(), {std::cos(r), 0.0f, std::sin(r)});
        // The picture's up lies on the plane, on world +Z at yaw 0.
        EXPECT_NEAR(o.transform().up().y, 0.0f, 1e-5f);
        const glm::vec3 e = o.transform().eulerAngles();
        // Only x is compared: at a pitch of 90 yaw and roll turn about the same axis, so the same
        // rotation can come back with a different split between them.
        EXPECT_NEAR(e.x, 90.0f, 1e-2f);
    }
}

TEST(Transform, EulerRoundTripsInZxyOrder) {
    const glm::vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 300}, {350, 100, 5}};
    for (const glm::vec3& e : cases) {
        const glm::quat q = Transform::QuatFromEuler(e);
        const glm::quat back = Transform::QuatFromEuler(Transform::EulerFromQuat(q));
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        // Comparing rotations also lets the angles differ, as when 350 returns as -10.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    // z applies first, then x, then y: a point on +X turned z=90 then y=90.
    const glm::vec3 p = Transform::QuatFromEuler({0, 90, 90}) * glm::vec3(1, 0, 0);
    // The z turn takes (1, 0, 0) to (0, 1, 0), which lies on the Y axis, so the y turn leaves it
    // there. With y first the result would be (0, 0, -1).
    ExpectNear(p, {0, 1, 0});
}

TEST(Transform, ChildWorldValuesFollowParent) {
    TestWorld tw;
    GameObject& parent = tw->CreateObject("parent");
    GameObject& child = tw->CreateObject("child", &parent);
    parent.transform().localPosition = {10, 0, 5};
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().localScale = glm::vec3(2.0f);
    // The parent's scale applies first, making this (2, 0, 0); its yaw then gives (0, 0, -2), and
    // its position brings the child to (10, 0, 3).
    child.transform().localPosition = {1, 0, 0};
    // Right-handed 90 degrees about Y takes +X to -Z.
    ExpectNear(child.transform().position(), {10, 0, 3});
    ExpectNear(child.transform().InverseTransformPoint({10, 0, 3}), {0, 0, 0});
    ExpectNear(parent.transform().InverseTransformPoint(child.transform().position()), {1, 0, 0});

    // Re-parenting keeps the world position unless asked not to.
    GameObject& other = tw->CreateObject("other");
    other.transform().localPosition = {-1, 0, 0};
    // The local values are recomputed for the new parent: with other at (-1, 0, 0), world (10, 0,
    // 3) becomes local (11, 0, 3).
    child.SetParent(&other, /*keepWorld=*/true);
    ExpectNear(child.transform().position(), {10, 0, 3});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
    // Without keepWorld the local position stays (11, 0, 3) and the world position changes
    // instead.
    child.SetParent(&parent, /*keepWorld=*/false);
    ExpectNear(child.transform().localPosition, {11, 0, 3});
}

TEST(Hierarchy, SiblingOrderAndReparenting) {
    TestWorld tw;
    GameObject& root = tw->CreateObject("root");
    GameObject& a = tw->CreateObject("a", &root);
    GameObject& b = tw->CreateObject("b", &root);
    GameObject& c = tw->CreateObject("c", &root);
    a.SetAsLastSibling();
    EXPECT_EQ(root.GetChild(0), &b);
    EXPECT_EQ(root.GetChild(2), &a);
    EXPECT_EQ(a.GetSiblingIndex(), 2);
    // SetSiblingIndex moves one child and keeps the others' order; out-of-range indices clamp.
    struct Move {
        GameObject* who;
        int to;
        std::vector<GameObject*> order;
    } moves[] = {{&a, 0, {&a, &b, &c}}, {&a, 1, {&b, &a, &c}}, {&b, 2, {&a, &c, &b}},
                 {&b, -5, {&b, &a, &c}}, {&b, 9, {&a, &c, &b}}, {&c, 1, {&a, &c, &b}}};
    // Each row starts from the order the previous row left, so the rows cannot be shuffled. The
    // index counts after the child is taken out: from b, a, c, moving b to 2 inserts it behind a,
    // c.
    for (const Move& m : moves) {
        m.who->SetSiblingIndex(m.to);
        EXPECT_EQ(root.children(), m.order) << m.who->name << " to " << m.to;
    }
    root.SetSiblingIndex(3);  // no parent: nothing happens
    // A cycle is refused with a message.
    root.SetParent(&c);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_TRUE(tw.LogContains("cannot become a child of its own descendant"));
    c.SetParent(nullptr);
    EXPECT_EQ(root.childCount(), 2);
}

TEST(Find, SeesOnlyActiveObjectsInCreationOrder) {
    TestWorld tw;
    GameObject& first = tw->CreateObject("twin");
    first.tag = "Zombie";
    GameObject& second = tw->CreateObject("twin");
    second.tag = "Zombie";
    GameObject& holder = tw->CreateObject("holder");
    GameObject& hidden = tw->CreateObject("hidden", &holder);
    hidden.tag = "Zombie";
    // hidden keeps its own active state, but an inactive ancestor is enough to keep it out of the
    // searches.
    holder.SetActive(false);

    EXPECT_EQ(tw->Find("twin"), &first);
    EXPECT_EQ(tw->Find("hidden"), nullptr);
    std::vector<GameObject*> all;
    tw->FindAllWithTag("Zombie", all);
    EXPECT_THAT(all, ::testing::ElementsAre(&first, &second));
    first.SetActive(false);
    EXPECT_EQ(tw->FindWithTag("Zombie"), &second);
    EXPECT_EQ(tw->Find("twin"), &second);
}

TEST(Find, ComponentsInChildrenArePreOrderObjectFirst) {
    TestWorld tw;
    GameObject& root = tw->CreateObject("root");
    GameObject& a = tw->CreateObject("a", &root);
    GameObject& a1 = tw->CreateObject("a1", &a);
    GameObject& b = tw->CreateObject("b", &root);
    int id = 0;
    // The ids run against the tree order, b = 1, a1 = 2, a = 3, root = 4, so the pre-order walk
    // root, a, a1, b must read 4, 3, 2, 1.
    for (GameObject* o : {&b, &a1, &a, &root}) o->AddComponent<Marker>().id = ++id;
    std::vector<Marker*> found;
    root.GetComponentsInChildren(found);
    std::vector<int> ids;
    for (Marker* m : found) ids.push_back(m->id);
    EXPECT_THAT(ids, ::testing::ElementsAre(4, 3, 2, 1));
    // The search upwards starts at the object itself: a1's own marker is found before the one on
    // a.
    EXPECT_EQ(a1.GetComponentInParent<Marker>()->id, 2);
    // This also hides a1 below it, leaving the markers of root and b.
    a.SetActive(false);
    found.clear();
    root.GetComponentsInChildren(found);
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    root.GetComponentsInChildren(found, /*includeInactive=*/true);
    EXPECT_EQ(found.size(), 4u);
}

TEST(Messages, DeliveredByNameWithArgumentAndRequiredReceiverLogs) {
    TestWorld tw;
    GameObject& zombie = tw->CreateObject("zombie");
    auto& listener = zombie.AddComponent<Listener>();
    EXPECT_TRUE(zombie.SendMessage("Stun", 2.5f));
    EXPECT_FLOAT_EQ(listener.lastFloat, 2.5f);
    EXPECT_TRUE(zombie.SendMessage("ZombieHit", Ref<GameObject>(&zombie)));

    // The silent send has to come before the one that logs, because the check for an absent line
    // looks through the log gathered so far.
    EXPECT_FALSE(zombie.SendMessage("Unknown", {}, /*requireReceiver=*/false));
    EXPECT_FALSE(tw.LogContains("has no receiver"));
    EXPECT_FALSE(zombie.SendMessage("Unknown"));
    EXPECT_TRUE(tw.LogContains("Message \"Unknown\" to \"zombie\" has no receiver."));

    zombie.SetActive(false);
    EXPECT_FALSE(zombie.SendMessage("Stun", 1.0f, false)) << "inactive objects get no messages";
}

TEST(Templates, InstantiateRunsTheBuilderAndCanBuildInactive) {
    TestWorld tw;
    int created = 0;
    class CountCreate : public Behaviour {
    public:
        int* counter = nullptr;
        int configured = 0;
        int seenAtActivation = -1;
        // The builder sets counter only after AddComponent has returned, so this relies on
        // OnCreate running later than that.
        void OnCreate() override { ++*counter; }
        void OnActivate() override { seenAtActivation = configured; }
    };
    tw->templates.Register("Thing", [&](World& w) -> GameObject& {
        GameObject& root = w.CreateObject("Thing");
        w.CreateObject("Child", &root).tag = "PIP";
        root.AddComponent<CountCreate>().counter = &created;
        return root;
    });
    GameObject* live = tw->templates.Instantiate("Thing", {.position = glm::vec3(1, 0, 2)});
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(live->transform().position(), glm::vec3(1, 0, 2));
    EXPECT_EQ(live->FindChild("Child")->tag, "PIP");

    GameObject* pooled = tw->templates.Instantiate("Thing", {.active = false});
    // Building inactive holds OnCreate back, so the count stays at 1 until SetActive(true) runs
    // it.
    EXPECT_EQ(created, 1);
    auto* c = pooled->GetComponent<CountCreate>();
    c->configured = 7;  // configured while inactive, read at activation
    pooled->SetActive(true);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(c->seenAtActivation, 7);

    EXPECT_EQ(tw->templates.Instantiate("Nope"), nullptr);
    EXPECT_TRUE(tw.LogContains("There is no object template named \"Nope\"."));
}

}  // namespace
}  // namespace lf::testing
