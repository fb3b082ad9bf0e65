#pragma once
// A LAN match of peers in one process, each a TestWorld with the real menu and match scenes,
// started from the real lobby (optionally through a lossy relay) and played from the first pick,
// with the helpers the match tests read each peer with.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "../platform/net/lossy_relay.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "lan_menu_peers.h"
#include "platform/render/renderer.h"
#include "platform/ui/selectable.h"

namespace lf::testing {

inline InputManager* HudOf(MenuPeer& p) {
    GameObject* o = p.world().Find(object_name::kInputManager);
    return o != nullptr ? o->GetComponent<InputManager>() : nullptr;
}

// Every spawned hero of a peer (inactive ones too).
inline std::vector<Movement*> HeroesOf(MenuPeer& p) {
    std::vector<Movement*> out;
    for (uint32_t id = 1; id < 64; ++id)
        if (GameObject* o = NetSession::Of(p.world()).FindSpawned(id))
            if (auto* m = o->GetComponent<Movement>()) out.push_back(m);
    return out;
}

// LF_SHOT=<folder> keeps a picture of the peer's screen at 1280 x 720 and 2400 x 1080.
inline void Shot(MenuPeer& p, const std::string& name) {
    const char* keep = std::getenv("LF_SHOT");
    if (keep == nullptr) return;
    Renderer& renderer = *p.world().GetService<Renderer>();
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        renderer.SetResolution(size.x, size.y, false);
        p.tw->StepFrames(1);
        renderer.CaptureScreenshot(std::filesystem::path(keep) / (name + "_" + std::to_string(size.x) + ".png"));
    }
    renderer.SetResolution(1280, 720, false);
}

// The compulsory first pick as a player makes it on the level-up panel: the first skill, Level
// it, close.
inline void MakeFirstPick(InputManager& hud) {
    hud.SkillInfoPressed(0);
    hud.LevelItPressed();
    hud.LevelUPClose();
}

inline Movement* HeroOfPlayer(MenuPeer& p, int owner) {
    for (Movement* m : HeroesOf(p))
        if (m->owner == owner) return m;
    return nullptr;
}

// Round 1's zombies may reach a hero while a test waits for something else: this one takes no
// hit (its invulnerability never ends), so only what the test does changes its health.
inline void OutOfHarm(Movement& hero) { hero.vitals.timeSinceAttacked = 1.0e9f; }

// A hosted game with joiners (optionally through a lossy relay), started from the lobby, each
// peer at its first pick.
struct LanMatch : LanGame {
    std::unique_ptr<LossyRelay> relay;

    bool Pump(const std::function<bool()>& done, double seconds = 60.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (relay) relay->Pump();
            for (auto& p : peers) p->tw->StepFrames(1);
            if (relay) relay->Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }
    bool EverySees(size_t buttons) {
        return Pump([&] {
            for (auto& p : peers)
                if (p->CharacterButtons().size() != buttons) return false;
            return true;
        });
    }

    bool Begin(int clients, double loss = 0.0) {
        Add().Host("Ana");
        if (!EverySees(1)) return false;
        // Through a lossy relay the lobby's reliable traffic needs its resends (slower when the
        // machine is loaded): the pumps below wait up to a minute.
        const int port = host().manager()->boundPort();
        if (loss > 0.0) relay = std::make_unique<LossyRelay>(port, 7u, loss, 0, 1);
        for (int i = 0; i < clients; ++i) {
            Add().JoinAddress(relay ? relay->port() : port);
            if (!EverySees(peers.size())) return false;
        }
        auto* start = host().Lobby<StartButtonScript>();
        if (!Pump([&] { return start->gameObject().GetComponent<Selectable>()->interactable; })) return false;
        start->gameObject().GetComponent<Button>()->Click();
        // Every peer in the match with every hero, and its level-up panel open for the first pick.
        return Pump([&] {
            for (auto& p : peers) {
                InputManager* hud = HudOf(*p);
                if (hud == nullptr || HeroesOf(*p).size() != peers.size()) return false;
                if (!hud->flow.Blackness || hud->flow.Blackness->activeSelf()) return false;
            }
            return true;
        });
    }

    // Every peer makes the compulsory first pick and closes the panel; round 1 begins.
    bool PickAndPlay() {
        for (auto& p : peers) {
            MakeFirstPick(*HudOf(*p));
        }
        return Pump([&] {
            for (auto& p : peers)
                if (!HudOf(*p)->flow.started) return false;
            return true;
        });
    }
};

}  // namespace lf::testing
