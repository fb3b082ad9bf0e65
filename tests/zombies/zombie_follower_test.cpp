// A LAN client's zombies follow the host: on a phone whose world is a client's, a zombie does
// nothing by itself (no pursuit, no time-out, no damage, push or status from attacks, no kill
// report) and only the host's word brings it into play.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/net/net_session.h"
#include "shared/match_authority.h"
#include "shared/match_events.h"
#include "zombie_fixture.h"

namespace lf::testing {
namespace {

class FollowerTest : public ZombieTest {
protected:
    // A bare host on loopback that this test's world joins: the world is then a LAN client's.
    TestWorld host;

    void SetUp() override {
        ZombieTest::SetUp();
        NetServerSettings server;
        server.listenAddress = "127.0.0.1";
        server.port = 0;
        ASSERT_TRUE(NetSession::Of(host.world()).StartServer(server));
        NetClientSettings client;
        client.address = "127.0.0.1";
        client.port = NetSession::Of(host.world()).serverPort();
        ASSERT_TRUE(NetSession::Of(w).StartClient(client));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!NetSession::Of(w).clientConnected() && std::chrono::steady_clock::now() < end) {
            host.StepFrames(1);
            tw.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(NetSession::Of(w).clientConnected());
        ASSERT_EQ(AuthorityOf(w), MatchAuthority::Client);
    }

    Zombie& Follower(glm::vec3 at) {
        Zombie& z = MakeZombie(at, 100.0f, /*activate=*/false);
        ZombieLooks looks;
        looks.look = 2;
        z.FollowHost(at, 90.0f, looks);
        return z;
    }
};

TEST_F(FollowerTest, OnlyTheHostsWordBringsAZombieIntoPlay) {
    Zombie& z = MakeZombie({0, 0, 0}, 100.0f, /*activate=*/false);
    z.gameObject().SetActive(true);  // as a round controller spawning by itself would
    EXPECT_FALSE(z.gameObject().activeSelf());
    EXPECT_TRUE(tw.LogContains("stays out of play"));

    ZombieLooks looks;
    looks.look = 3;
    z.FollowHost({2, 0, 1}, 90.0f, looks);
    ASSERT_TRUE(z.gameObject().activeSelf());
    EXPECT_TRUE(z.follower());
    EXPECT_TRUE(z.gameObject().GetComponent<RigidBody>()->isKinematic());
    EXPECT_FALSE(z.navi->isActiveAndEnabled()) << "no path agent steers it";
    EXPECT_EQ(z.sprite->GetComponent<SpriteRenderer>()->sprite, "zombie_4") << "the host's picture";
    EXPECT_NEAR(z.transform().position().x, 2.0f, 1e-5f);
}

TEST_F(FollowerTest, AFollowerTakesNothingFromAttacks) {
    const struct {
        const char* what;
        std::function<void(Zombie&)> attack;
    } attacks[] = {
        {"a blow", [](Zombie& z) { z.ApplyDamage(0, 0, 1000.0f); }},
        {"a push",
         [](Zombie& z) {
             z.Push(50.0f, {1, 0}, 0, 0);
         }},
        {"a slow", [](Zombie& z) { z.Slow(3.0f, 0.5f); }},
        {"poison", [](Zombie& z) { z.Poison(0.5f, 1); }},
        {"fire", [](Zombie& z) { z.Burn(0.5f, 1); }},
        {"a freeze", [](Zombie& z) { z.gameObject().SendMessage("Stun", 2.0f, false); }},
    };
    int kills = 0;
    Connection killed = MatchEvents::Of(w).zombieKilled.Connect([&](int, int) { ++kills; });
    for (const auto& a : attacks) {
        Zombie& z = Follower({0, 0, 3});
        const float speed = z.speed;
        a.attack(z);
        tw.StepPhysicsTicks(10);
        EXPECT_TRUE(z.gameObject().activeSelf()) << a.what;
        EXPECT_EQ(z.health, 100.0f) << a.what;
        EXPECT_EQ(z.speed, speed) << a.what;
        EXPECT_FALSE(z.poisoned || z.burned || z.stunned || z.slowed) << a.what;
        EXPECT_FALSE(z.FrozenSprite->activeSelf() || z.PoisonAura->activeSelf() || z.FireAura->activeSelf()) << a.what;
        EXPECT_NEAR(z.transform().position().z, 3.0f, 1e-4f) << a.what << ": it stays where the host put it";
    }
    EXPECT_EQ(kills, 0);
}

TEST_F(FollowerTest, AFollowerChasesNobodyNeverTimesOutAndItsEndReportsNoKill) {
    MakeHero({4, 0, 0});
    Zombie& z = Follower({0, 0, 0});
    int kills = 0;
    Connection killed = MatchEvents::Of(w).zombieKilled.Connect([&](int, int) { ++kills; });
    z.timeToDie = Now();  // its life time would be over
    StepUntil(Now() + 3.0f);
    EXPECT_TRUE(z.gameObject().activeSelf()) << "the host's zombie decides when it goes";
    EXPECT_LT(glm::length(z.transform().position()), 1e-4f) << "it walks nowhere by itself";
    EXPECT_FALSE(z.attacking);

    // The host's looks show; its end, quiet or with the death effect, is no kill here.
    ZombieLooks looks;
    looks.frozen = true;
    looks.barShown = true;
    looks.health = 0.25f;
    z.ShowHost({1, 0, 1}, 0.0f, looks);
    EXPECT_TRUE(z.FrozenSprite->activeSelf());
    EXPECT_TRUE(z.myHpbar.shown());
    z.EndFollowing({1.5f, 0, 1}, /*fatal=*/true, 40.0f);
    EXPECT_FALSE(z.gameObject().activeSelf());
    EXPECT_EQ(kills, 0) << "the host's round controller counts it";
    EXPECT_FALSE(z.FrozenSprite->activeSelf());
    EXPECT_FALSE(z.myHpbar.shown());
}

}  // namespace
}  // namespace lf::testing
