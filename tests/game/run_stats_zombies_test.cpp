// Where the shown zombies stand, as `--stats` writes it in a LAN match: the scenario tests judge a
// client's frozen zombies by these rows, so a stand must be written when it happened and only
// then. The zombies are pooled objects carrying the real Zombie behaviour, disabled (only its
// `dieing` is read), moved by the test frame by frame.

#include "game/run_stats_zombies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "match/object_pooler_script.h"
#include "support/test_world.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Trace : ::testing::Test {
    TestWorld tw;
    ObjectPoolerScript* pool = nullptr;
    std::vector<GameObject*> zombies;
    ZombieTrace trace;
    std::FILE* out = std::tmpfile();

    void SetUp() override {
        tw.BuildScene([&](World& w) {
            GameObject& o = w.CreateObject("ZombiePooler");
            pool = &o.AddComponent<ObjectPoolerScript>();
            for (int i = 0; i < 2; ++i) {
                GameObject& z = w.CreateObject("zombie");
                z.AddComponent<Zombie>().SetEnabled(false);
                zombies.push_back(&z);
            }
        });
        // Listed once the pool has made its own (none: it has no template).
        for (GameObject* z : zombies) pool->pooledObjects.emplace_back(z);
        trace.Begin(pool);
    }
    void TearDown() override { std::fclose(out); }

    void Place(size_t i, float x) { zombies[i]->transform().localPosition = {x, 0.0f, 0.0f}; }
    // One frame at this phone's time `own`, showing host time `host`.
    void Frame(float own, float host) { trace.Frame(out, 1000.0 + own, host, own); }
    std::string Rows(const std::string& kind) {
        trace.End(out);
        std::fflush(out);
        std::rewind(out);
        std::string rows;
        char line[4096];
        while (std::fgets(line, sizeof line, out) != nullptr)
            if (std::string(line).rfind(kind + " ", 0) == 0) rows += line;
        return rows;
    }
};

TEST_F(Trace, AStandIsWrittenWithItsHostTimesAndOwnSecondsOnlyWhenItLastedAndTheZombieFought) {
    struct Case {
        const char* what;
        float speed;      // m/s while it walks
        float standFrom;  // own s of the first frame it does not move (it got there a frame before)
        float standFor;
        bool hostStalls;    // the host time stops during the stand (no samples arrive)
        bool diesStanding;  // it dies (death effect) during the stand
        const char* expected;
    } cases[] = {
        {"walks all along", 1.5f, 0.0f, 0.0f, false, false, ""},
        {"creeps a centimetre a frame", 0.6f, 0.0f, 0.0f, false, false, ""},
        {"stands half a second", 1.5f, 0.5f, 0.5f, false, false, "still slot=0 from=0.483 to=0.983 stood=0.500\n"},
        {"stands too briefly to count", 1.5f, 0.5f, 0.05f, false, false, ""},
        {"stands while the host's time stalls", 1.5f, 0.5f, 0.4f, true, false,
         "still slot=0 from=0.483 to=0.483 stood=0.400\n"},
        {"dies standing", 1.5f, 0.5f, 0.5f, false, true, "still slot=0 from=0.483 to=0.733 stood=0.250\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fclose(out);
        out = std::tmpfile();
        trace.Begin(pool);
        auto* zombie = zombies[0]->GetComponent<Zombie>();
        zombie->dieing = false;
        zombies[1]->SetActive(false);  // out of play: never written
        float x = 0.0f, host = 0.0f;
        for (int f = 0; f <= 90; ++f) {
            const float own = f * kFrame;
            const bool standing =
                c.standFor > 0.0f && own >= c.standFrom - 1e-4f && own < c.standFrom + c.standFor - 1e-4f;
            if (!standing) x += c.speed * kFrame;
            if (!(standing && c.hostStalls)) host = own;
            if (c.diesStanding && own >= c.standFrom + 0.25f - 1e-4f) zombie->dieing = true;
            Place(0, x);
            Frame(own, host);
        }
        EXPECT_EQ(Rows("still"), c.expected);
        zombies[1]->SetActive(true);
    }
}

TEST_F(Trace, ThePlacesOfTheZombiesInPlayAreWrittenEachQuarterSecondOfHostTime) {
    Place(0, 1.0f);
    Place(1, 2.0f);
    zombies[1]->GetComponent<Zombie>()->dieing = true;  // its death effect: not in the fight
    for (int f = 0; f < 31; ++f) Frame(f * kFrame, 10.0f + f * kFrame);
    const std::string rows = Rows("zombies");
    EXPECT_EQ(rows,
              "zombies time=1000.000 at=10.000 z=0:1.000:0.000\n"
              "zombies time=1000.250 at=10.250 z=0:1.000:0.000\n"
              "zombies time=1000.500 at=10.500 z=0:1.000:0.000\n");
}

TEST_F(Trace, NothingIsWrittenWhileTheHostTimeIsUnknown) {
    for (int f = 0; f < 60; ++f) Frame(f * kFrame, -1.0f);
    EXPECT_EQ(Rows("zombies") + Rows("still"), "");
}

}  // namespace
}  // namespace lf::testing
