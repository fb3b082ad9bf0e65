#include "match/object_pooler_script.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace lf::testing {
namespace {

// Counts the activations of a pooled object, so a test can tell a configured hand-out from an
// object woken up unconfigured.
class Activations : public Behaviour {
public:
    int count = 0;
    void OnActivate() override { ++count; }
};

struct PoolFixture : ::testing::Test {
    TestWorld tw;
    ObjectPoolerScript* pool = nullptr;

    void SetUp() override {
        tw->templates.Register("Thing", [](World& w) -> GameObject& {
            GameObject& o = w.CreateObject("Thing");
            o.AddComponent<Activations>();
            return o;
        });
    }
    void MakePool(int amount, bool grow, bool unParent = false, bool disableNew = false,
                  const char* templ = "Thing") {
        tw.BuildScene([&](World& w) {
            GameObject& o = w.CreateObject("Pool");
            pool = &o.AddComponent<ObjectPoolerScript>();
            pool->pooledObject = templ;
            pool->pooledAmount = amount;
            pool->willGrow = grow;
            pool->unParent = unParent;
            pool->disableNew = disableNew;
        });
    }
    GameObject* At(size_t i) { return pool->pooledObjects.at(i).get(); }
};

TEST_F(PoolFixture, FillsInactiveAtSceneLoadAndReusesTheEarliestFree) {
    MakePool(3, false);
    ASSERT_EQ(pool->pooledObjects.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(At(i)->activeSelf());
        EXPECT_EQ(At(i)->parent(), nullptr);
        EXPECT_EQ(At(i)->GetComponent<Activations>()->count, 0) << "no activation before its user";
    }
    GameObject* first = pool->getPooledObject();
    EXPECT_EQ(first, At(0));
    first->SetActive(true);
    EXPECT_EQ(pool->getPooledObject(), At(1));
    first->SetActive(false);  // leaves play: free again, and first in line
    EXPECT_EQ(pool->getPooledObject(), At(0));
}

TEST_F(PoolFixture, FullPoolGrowsOrSaysWhat) {
    MakePool(3, /*grow=*/true, false, /*disableNew=*/true);
    for (size_t i = 0; i < 3; ++i) At(i)->SetActive(true);
    GameObject* fourth = pool->getPooledObject();
    ASSERT_NE(fourth, nullptr);
    EXPECT_FALSE(fourth->activeSelf()) << "disableNew hands it out inactive";
    EXPECT_EQ(fourth->GetComponent<Activations>()->count, 0);
    EXPECT_EQ(pool->pooledObjects.size(), 4u);
    tw.StepFrames(2);
    EXPECT_EQ(pool->pooledObjects.size(), 4u);

    MakePool(3, /*grow=*/false);
    for (size_t i = 0; i < 3; ++i) At(i)->SetActive(true);
    EXPECT_EQ(pool->getPooledObject(), nullptr);
    EXPECT_EQ(tw->log.Count("WHAT"), 1);
    EXPECT_EQ(pool->pooledObjects.size(), 3u);
}

TEST_F(PoolFixture, GrowingWithoutDisableNewHandsOutAnActiveObject) {
    MakePool(0, /*grow=*/true);
    GameObject* made = pool->getPooledObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->activeInHierarchy());
}

TEST_F(PoolFixture, ParentsDecideWhatIsFree) {
    struct Case {
        bool unParent;
        bool parentActive;
        bool childActiveSelf;
        bool free;
    };
    // An object is free when it is not active in the hierarchy and, with unParent, has no parent.
    const Case cases[] = {
        {false, false, true, true},   // own flag on, parent off: not active in the hierarchy
        {true, false, true, false},   // ... but attached, so unParent passes it over
        {true, true, false, false},   // inactive but still attached
        {false, true, false, true},   // inactive, attached, unParent off
        {false, true, true, false},   // active under an active parent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "unParent " << c.unParent << " parentActive " << c.parentActive
                                          << " childActiveSelf " << c.childActiveSelf);
        MakePool(1, false, c.unParent);
        GameObject& holder = tw->CreateObject("holder");
        GameObject* o = At(0);
        o->SetParent(&holder);
        holder.SetActive(c.parentActive);
        o->SetActive(c.childActiveSelf);
        EXPECT_EQ(pool->getPooledObject() == o, c.free);
    }
}

TEST_F(PoolFixture, MissingTemplateIsReportedOnceAndThePoolStaysEmpty) {
    MakePool(5, /*grow=*/true, false, true, "NotYetMade");
    EXPECT_FALSE(pool->templateFound());
    EXPECT_TRUE(pool->pooledObjects.empty());
    EXPECT_EQ(pool->getPooledObject(), nullptr);
    EXPECT_EQ(pool->getPooledObject(), nullptr);
    int reports = 0;
    for (const auto& line : tw->log.lines()) reports += line.text.find("NotYetMade") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(tw->log.Count("WHAT"), 0);
}

}  // namespace
}  // namespace lf::testing
