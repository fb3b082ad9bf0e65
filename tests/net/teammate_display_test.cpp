// How a teammate's hero looks on another phone, in a LAN match of peers in one process (the real
// lobby, match scene and heroes): it follows its owner's walk closely and never stands still for
// long while the owner walks, with no loss and through a lossy relay; fed chosen samples, it
// bridges late ones along the velocity and eases back without a snap; a teammate whose samples
// stop shows "Connection lost" over its hero until they come back; a paused or backgrounded
// owner keeps sending.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "heroes/hero_replication.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "lan_match_peers.h"
#include "platform/input/input.h"
#include "platform/input/virtual_input.h"
#include "platform/net/net_message.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "zombies/world_health_bar.h"

namespace lf::testing {
namespace {

// What the host's screen showed of the client's hero while the client walked.
struct Watched {
    float behindMedian = 0.0f;  // s the shown time trailed the owner's own time
    float behindMost = 0.0f;
    float longestFreeze = 0.0f;  // s the puppet stood still while its owner walked
    float errorTypical = 0.0f;   // m from where the owner stood at the shown time (95th percentile)
    float errorMost = 0.0f;
    float worstStep = 0.0f;   // m the puppet moved in one frame
    uint32_t samples = 0;     // states the host's copy took
    float frozenTime = 0.0f;  // s of all its stand-stills while the owner walked
};

// The owner's position at its time `t`, from one position a frame.
glm::vec2 OwnerAt(const std::vector<std::pair<float, glm::vec2>>& path, float t) {
    auto later = std::lower_bound(path.begin(), path.end(), t, [](const auto& e, float v) { return e.first < v; });
    if (later == path.begin()) return later->second;
    if (later == path.end()) return path.back().second;
    const auto& earlier = *(later - 1);
    const float span = later->first - earlier.first;
    return glm::mix(earlier.second, later->second, span > 0.0f ? (t - earlier.first) / span : 0.0f);
}

float Percentile(std::vector<float> v, float share) {
    if (v.empty()) return 0.0f;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(share * static_cast<float>(v.size())))];
}

// The client walks round and round, turning every 0.3-0.45 s, for `seconds` of its game time; the host's
// puppet of its hero is measured every host frame.
Watched WalkAndWatch(LanMatch& g, float seconds) {
    MenuPeer& client = g.peer(1);
    Movement* walker = HudOf(client)->playerScript.get();
    Movement* puppet = HeroOfPlayer(g.host(), 1);
    auto* rep = puppet->gameObject().GetComponent<HeroReplication>();
    OutOfHarm(*walker);
    VirtualInput& stick = *client.world().GetService<VirtualInput>();
    // Around an octagon one way with short legs, then the other way with long ones: a turn at
    // every leg, and back where it began after each round, clear of the walls.
    auto legAt = [](size_t n, glm::vec2& direction, float& seconds) {
        const size_t round = n / 8, side = n % 8;
        const float turn = (round % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>(side) * 0.785398f;
        direction = {std::cos(turn), std::sin(turn)};
        seconds = round % 2 == 0 ? 0.3f : 0.45f;
    };
    std::vector<std::pair<float, glm::vec2>> path;
    std::vector<float> behind, errors;
    path.reserve(4096);
    Watched out;
    const uint32_t before = rep->statesApplied();
    const float start = client.world().clock.time();
    float legEnds = start;
    size_t leg = 0;
    glm::vec3 lastPuppet = puppet->transform().position();
    float stillFor = 0.0f;
    g.Pump([&] {
        World& cw = client.world();
        const float now = cw.clock.time();
        if (now >= legEnds) {
            glm::vec2 d;
            float legSeconds = 0.0f;
            legAt(leg++, d, legSeconds);
            stick.SetAxis(kHorizontalAxis, d.x);
            stick.SetAxis(kVerticalAxis, d.y);
            legEnds = now + legSeconds;
        }
        const glm::vec3 owner = walker->transform().position();
        path.emplace_back(now, glm::vec2(owner.x, owner.z));
        const glm::vec3 shown = puppet->transform().position();
        const float step = glm::distance(shown, lastPuppet);
        if (now > start + 0.5f) {  // past the first leg's start
            // The owner walked at the time shown (faster than 1.2 m/s): the puppet should too.
            const float shownAt = rep->renderTime(), dt = cw.clock.deltaTime();
            const bool ownerWalks = glm::distance(OwnerAt(path, shownAt), OwnerAt(path, shownAt - dt)) > 1.2f * dt;
            out.worstStep = std::max(out.worstStep, step);
            stillFor = step < 1.0e-4f && ownerWalks ? stillFor + dt : 0.0f;
            out.longestFreeze = std::max(out.longestFreeze, stillFor);
            if (stillFor > 0.0f) out.frozenTime += dt;
            behind.push_back(now - rep->renderTime());
            const glm::vec2 truth = OwnerAt(path, rep->renderTime());
            errors.push_back(glm::distance(glm::vec2(shown.x, shown.z), truth));
        }
        lastPuppet = shown;
        return now > start + seconds;
    });
    stick.SetAxis(kHorizontalAxis, 0.0f);
    stick.SetAxis(kVerticalAxis, 0.0f);
    out.behindMedian = Percentile(behind, 0.5f);
    out.behindMost = Percentile(behind, 1.0f);
    out.errorTypical = Percentile(errors, 0.95f);
    out.errorMost = Percentile(errors, 1.0f);
    out.samples = rep->statesApplied() - before;
    return out;
}

struct WalkCase {
    double loss;
    float behindMedian;  // s the shown time may trail the owner's, at the median
};

class TeammateWalk : public ::testing::TestWithParam<WalkCase> {};

// The owner walks round and round; on the host its hero keeps up: no stand-still of more than
// 0.1 s, close behind and close to where the owner stood at the time shown, no jump, and it
// settles where the owner stops. The more samples are lost, the further behind the puppet is
// shown, so that a lost one is waited for instead of guessed.
TEST_P(TeammateWalk, TheHostShowsATeammatesWalkCloseBehindWithNoFreeze) {
    const WalkCase c = GetParam();
    LanMatch g;
    ASSERT_TRUE(g.Begin(1, c.loss));
    ASSERT_TRUE(g.PickAndPlay());
    Movement* walker = HudOf(g.peer(1))->playerScript.get();
    Movement* puppet = HeroOfPlayer(g.host(), 1);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(puppet, nullptr);
    ASSERT_TRUE(g.Pump([&] { return walker->spawneo; }));

    const Watched w = WalkAndWatch(g, 20.0f);
    std::printf(
        "loss %.0f %%: behind median %.3f s, most %.3f s; longest freeze %.3f s, frozen %.3f s in all; "
        "error p95 %.3f m, most %.3f m; worst step %.3f m; %u states\n",
        c.loss * 100.0, w.behindMedian, w.behindMost, w.longestFreeze, w.frozenTime, w.errorTypical, w.errorMost,
        w.worstStep, w.samples);
    if (g.relay) {
        EXPECT_GT(g.relay->dropped(), 0u) << "the relay lost datagrams";
    }
    EXPECT_GT(w.samples, 250u) << "the owner's states arrived";
    EXPECT_LE(w.longestFreeze, 0.1f);
    EXPECT_LT(w.behindMedian, c.behindMedian);
    EXPECT_LE(w.behindMost, HeroReplication::kMaxDelay + 0.05f);
    EXPECT_LT(w.errorTypical, 0.2f);
    EXPECT_LT(w.errorMost, 1.0f);
    // Walking is 4.6 m/s, 7.7 cm a frame; easing back after a late sample adds a little.
    EXPECT_LT(w.worstStep, 0.2f);

    // Standing still, the puppet settles where the hero stands.
    const float settle = g.peer(1).world().clock.time() + 0.6f;
    g.Pump([&] { return g.peer(1).world().clock.time() > settle; });
    EXPECT_LT(glm::distance(puppet->transform().position(), walker->transform().position()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Loss, TeammateWalk,
                         ::testing::Values(WalkCase{0.0, 0.1f}, WalkCase{0.05, 0.13f}, WalkCase{0.2, 0.2f}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return "Percent" + std::to_string(static_cast<int>(info.param.loss * 100.0 + 0.5));
                         });

// The host's puppet of a teammate fed chosen samples, frame by frame: the teammate's own program
// is not stepped any more (it sends nothing), and its samples are made here, on time but for the
// lost ones. The teammate walks east, north and west at 3 m/s; four samples are lost on the
// straight, three at the turn north, and all for 1.5 s while it walks west.
TEST(TeammateBridge, ALateSampleIsBridgedAlongTheVelocityAndThePuppetEasesBackWithoutASnap) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(g.PickAndPlay());
    Movement* own = HudOf(g.peer(1))->playerScript.get();
    Movement* puppet = HeroOfPlayer(g.host(), 1);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(puppet, nullptr);
    ASSERT_TRUE(g.Pump([&] {
        return own->spawneo && glm::distance(puppet->transform().position(), own->transform().position()) < 0.01f;
    }));
    auto* rep = puppet->gameObject().GetComponent<HeroReplication>();
    World& host = g.host().world();
    NetSession& session = NetSession::Of(host);
    NetConnection* fromClient = session.FindConnection(1);
    ASSERT_NE(fromClient, nullptr);

    constexpr float kDt = static_cast<float>(TestWorld::kFrameTime);
    constexpr float kSpeed = 3.0f;
    const glm::vec3 start = own->transform().position();
    const float t0 = g.peer(1).world().clock.time();  // the owner's time of its last sample, about
    auto velocityAt = [&](float t) {                  // t: owner time since t0
        if (t >= 1.0f && t < 2.5f) return glm::vec2(kSpeed, 0.0f);
        if (t >= 2.5f && t < 3.5f) return glm::vec2(0.0f, kSpeed);
        if (t >= 3.5f && t < 5.5f) return glm::vec2(-kSpeed, 0.0f);
        return glm::vec2(0.0f);
    };
    auto lost = [](float t) { return (t >= 1.5f && t < 1.7f) || (t >= 2.45f && t < 2.6f) || (t >= 4.0f && t < 5.5f); };
    std::vector<std::pair<float, glm::vec2>> path;  // the owner's time and position, each frame
    glm::vec2 at(start.x, start.z);
    uint32_t sequence = 1000000;
    glm::vec2 lastSent = at;
    float longestFreeze = 0.0f, stillFor = 0.0f, worstStep = 0.0f, worstOnStraight = 0.0f, worstPastSilence = 0.0f;
    float signAt = -1.0f, backOnSamplesAt = -1.0f;
    glm::vec3 lastShown = puppet->transform().position();
    for (int frame = 0; frame * kDt < 7.0f; ++frame) {
        const float t = frame * kDt;
        const glm::vec2 v = velocityAt(t);
        if (frame > 0) at += v * kDt;
        path.emplace_back(t0 + t, at);
        if (frame % 3 == 0 && !lost(t)) {
            HeroReplication::State state;
            state.sequence = ++sequence;
            state.time = t0 + t;
            state.character = puppet->currentChar;
            state.position = at;
            state.velocity = v;
            state.health = 100.0f;
            state.maxHealth = 100;
            NetWriter w;
            w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
            w.WritePackedUInt32(HeroReplication::kCmdHeroStateId);
            w.WriteNetId(puppet->netId());
            HeroReplication::WriteState(w, state);
            ASSERT_TRUE(w.FinishMessage());
            session.DeliverToServer(*fromClient, w.data(), w.size(), net_limits::kStateChannel);
            lastSent = at;
        }
        g.host().tw->StepFrames(1);
        if (t < 1.0f) continue;  // settling on the first samples
        const glm::vec3 shown3 = puppet->transform().position();
        const glm::vec2 shown(shown3.x, shown3.z);
        const float step = glm::distance(shown3, lastShown);
        lastShown = shown3;
        const float shownAt = rep->renderTime() - t0;
        const glm::vec2 truth = OwnerAt(path, rep->renderTime());
        const bool silent = t >= 4.0f && t < 5.5f + 0.5f;
        if (!silent) {
            worstStep = std::max(worstStep, step);
            const bool walks = glm::length(velocityAt(shownAt)) > 0.0f && glm::length(velocityAt(shownAt - kDt)) > 0.0f;
            stillFor = walks && step < 1.0e-4f ? stillFor + kDt : 0.0f;
            longestFreeze = std::max(longestFreeze, stillFor);
        }
        if (shownAt > 1.2f && shownAt < 2.45f) worstOnStraight = std::max(worstOnStraight, glm::distance(shown, truth));
        if (t >= 4.0f && t < 5.5f) worstPastSilence = std::max(worstPastSilence, glm::distance(shown, lastSent));
        if (signAt < 0.0f && rep->connectionLost()) signAt = t;
        if (t > 2.6f && t < 3.5f && backOnSamplesAt < 0.0f && rep->onSamples() && glm::distance(shown, truth) < 0.01f)
            backOnSamplesAt = t;
    }
    EXPECT_EQ(longestFreeze, 0.0f) << "the puppet walked on through every late sample";
    EXPECT_LT(worstOnStraight, 0.02f) << "on a straight the bridge is where the owner was";
    // No snap: at most a walking step (5 cm a frame at 3 m/s) and a share of the turn's 0.5 m.
    EXPECT_LT(worstStep, 0.12f);
    // Back on the samples within half a second of the first sample after the turn's gap.
    EXPECT_GT(backOnSamplesAt, 0.0f);
    EXPECT_LT(backOnSamplesAt, 2.6f + 0.5f);
    // In the silence it went on for at most 0.25 s, then stood; the sign came a second in.
    EXPECT_LE(worstPastSilence, kSpeed * HeroReplication::kMaxExtrapolation + 0.06f);
    EXPECT_GT(signAt, 4.0f - 0.05f + HeroReplication::kSilentSeconds - 0.02f);
    EXPECT_LT(signAt, 4.0f - 0.05f + HeroReplication::kSilentSeconds + 0.05f);
    EXPECT_FALSE(rep->connectionLost()) << "the samples came back";
    // Standing at the end, where the owner stands.
    const glm::vec3 end = puppet->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), at), 0.01f);
}

void Press(const Ref<GameObject>& control) {
    ASSERT_TRUE(control) << "no such control";
    ASSERT_TRUE(control->activeInHierarchy()) << control->name << " is not shown";
    control->GetComponent<Button>()->Click();
}

// A teammate whose samples stop shows "Connection lost" over its hero a second later, on the host
// and (relayed) on the other client, and the sign goes when they come back; a teammate still
// sending shows none. An owner who paused, or whose game went to the background, is still there:
// its samples go on and no sign shows.
TEST(TeammateSign, ATeammateWhoseSamplesStopShowsConnectionLostUntilTheyComeBack) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(2, /*loss=*/0.05));  // through the relay, which can cut the clients' uplinks
    ASSERT_TRUE(g.PickAndPlay());
    MenuPeer& client = g.peer(1);
    InputManager* hud = HudOf(client);
    Movement* own = hud->playerScript.get();
    Movement* puppet = HeroOfPlayer(g.host(), 1);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(puppet, nullptr);
    OutOfHarm(*own);
    auto* rep = puppet->gameObject().GetComponent<HeroReplication>();
    World& host = g.host().world();
    // On the other client: player 1's hero, whose samples the host relays, and the host's own.
    Movement* relayed = HeroOfPlayer(g.peer(2), 1);
    Movement* hostsHero = HeroOfPlayer(g.peer(2), 0);
    ASSERT_NE(relayed, nullptr);
    ASSERT_NE(hostsHero, nullptr);
    OutOfHarm(*HudOf(g.peer(2))->playerScript);
    auto* relayedRep = relayed->gameObject().GetComponent<HeroReplication>();
    auto* hostsRep = hostsHero->gameObject().GetComponent<HeroReplication>();
    ASSERT_TRUE(g.Pump([&] { return rep->hasSamples() && relayedRep->hasSamples() && hostsRep->hasSamples(); }));
    ASSERT_NE(rep->connectionSign(), nullptr) << "made with the health bar";
    EXPECT_FALSE(rep->connectionSign()->activeSelf());

    // The host's time of the newest state taken, and the longest time with none.
    uint32_t applied = rep->statesApplied();
    float lastState = host.clock.time();
    float longestQuiet = 0.0f;
    auto watch = [&] {
        if (rep->statesApplied() != applied) {
            applied = rep->statesApplied();
            lastState = host.clock.time();
        }
        longestQuiet = std::max(longestQuiet, host.clock.time() - lastState);
    };

    // Paused, then sent to the background: the match goes on, and so do the samples.
    Press(hud->flow.ExitButton);  // the pause button
    ASSERT_TRUE(hud->paused());
    SDL_Event away{};
    away.type = SDL_APP_DIDENTERBACKGROUND;
    client.world().GetService<Input>()->HandleEvent(away);
    const uint32_t beforePause = rep->statesApplied();
    bool signShown = false;
    const float paused = client.world().clock.time();
    ASSERT_TRUE(g.Pump([&] {
        watch();
        signShown = signShown || rep->connectionLost();
        return client.world().clock.time() > paused + 2.0f;
    }));
    EXPECT_FALSE(signShown) << "a paused teammate is not lost";
    EXPECT_GT(rep->statesApplied() - beforePause, 25u) << "the paused owner kept sending";
    EXPECT_LT(longestQuiet, 0.5f);
    for (bool down : {true, false}) {  // Escape resumes
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.keysym.sym = SDLK_ESCAPE;
        client.world().GetService<Input>()->HandleEvent(e);
    }
    ASSERT_TRUE(g.Pump([&] { return !hud->paused(); }));

    // The clients' uplinks go quiet: a second later the sign shows over player 1's hero.
    ASSERT_TRUE(g.Pump(
        [&] {
            g.relay->DropUpstreamFor(200);  // renewed until the sign shows, however fast frames go
            watch();
            return rep->connectionLost();
        },
        30.0));
    const float quiet = host.clock.time() - lastState;
    EXPECT_GT(quiet,
              HeroReplication::kSilentSeconds - 0.05f);  // a state is taken a frame or two before it is seen here
    EXPECT_LT(quiet, HeroReplication::kSilentSeconds + 0.1f);
    GameObject* sign = rep->connectionSign();
    ASSERT_TRUE(sign->activeInHierarchy());
    auto* label = sign->GetChild(0)->GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Connection lost");
    // Over the hero, above its health bar and name.
    const glm::vec3 at = puppet->transform().position();
    const glm::vec2 placed = sign->GetComponent<RectTransform>()->anchoredPosition - WorldHealthBar::kOffset;
    EXPECT_NEAR(placed.x, at.x, 0.01f);
    EXPECT_GT(placed.y, at.z + 1.0f);
    EXPECT_LT(placed.y, at.z + 2.2f);
    Shot(g.host(), "teammate_connection_lost");
    // The other client lost player 1's samples with the host's relay of them, not the host's own.
    ASSERT_TRUE(g.Pump(
        [&] {
            g.relay->DropUpstreamFor(200);
            return relayedRep->connectionLost();
        },
        30.0));
    EXPECT_FALSE(hostsRep->connectionLost()) << "the host still sends";

    // The samples come back; so does the teammate, without the sign.
    const uint32_t beforeBack = rep->statesApplied();
    ASSERT_TRUE(g.Pump([&] { return !rep->connectionLost() && !relayedRep->connectionLost(); }, 30.0));
    EXPECT_GT(rep->statesApplied(), beforeBack);
    EXPECT_FALSE(sign->activeSelf());
}
}  // namespace
}  // namespace lf::testing
