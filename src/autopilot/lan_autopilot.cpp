#include "autopilot/lan_autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <fmt/format.h>

#include "autopilot/autopilot.h"
#include "heroes/hero_replication.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "hud/match_end_screen.h"
#include "hud/teammate_watch.h"
#include "match/spawner_script.h"
#include "menu/menu_script.h"
#include "net/button_server_script.h"
#include "net/join_menu_script.h"
#include "net/my_network_manager.h"
#include "net/overriden_network_discovery.h"
#include "net/start_button_script.h"
#include "platform/net/net_session.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "shared/names.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {
constexpr uint32_t kMaxInstanceIdScanned = 256;

const char* const kClassNames[] = {"Mage", "Warrior", "Archer"};

std::string TextOf(const GameObject* object) {
    const Label* label = object != nullptr ? object->GetComponent<Label>() : nullptr;
    return label != nullptr ? label->text : std::string();
}

// The spawned heroes, and the owner and class of the one that is this peer's own (-1: none: it
// has not arrived yet). A hero is this peer's own when the network made it this peer's player;
// a teammate's hero that has not started yet still reads as local until its start.
int CountHeroes(World& world, int& ownOwner, int& ownClass) {
    int heroes = 0;
    ownOwner = -1;
    ownClass = -1;
    NetSession& session = NetSession::Of(world);
    for (uint32_t id = 1; id < kMaxInstanceIdScanned; ++id)
        if (GameObject* o = session.FindSpawned(id))
            if (auto* hero = o->GetComponentInChildren<Movement>(true)) {
                ++heroes;
                if (!hero->IsPuppet()) {
                    ownOwner = hero->owner;
                    ownClass = hero->currentChar;
                }
            }
    return heroes;
}
}  // namespace

void LanAutopilot::OnCreate() { gameObject().KeepAcrossScenes(); }

void LanAutopilot::OnTick() {
    HoldPace();
    const std::string& scene = world().scenes.activeSceneName();
    if (scene == scene_name::kMenu && inMatch_ && !leaving_) {
        // The host ended the game (or vanished): this run is over.
        leaving_ = true;
        world().log.Info("LAN autopilot: back in the menu after the match.");
        world().app.Quit();
        return;
    }
    if (scene == scene_name::kMenu) InMenu();
    if (scene == scene_name::kMatch) InMatch();
}

void LanAutopilot::InMenu() {
    World& w = world();
    GameObject* controller = w.Find(object_name::kController);
    GameObject* nm = w.Find(object_name::kNetworkManager);
    MenuScript* menu = controller ? controller->GetComponent<MenuScript>() : nullptr;
    MyNetworkManager* manager = nm ? nm->GetComponent<MyNetworkManager>() : nullptr;
    OverridenNetworkDiscovery* discovery = nm ? nm->GetComponentInChildren<OverridenNetworkDiscovery>(true) : nullptr;
    if (menu == nullptr || manager == nullptr || discovery == nullptr) return;

    if (!entered_) {
        // The menu takes input once its intro panel shows (after the black cover).
        if (!menu->introMenu || !menu->introMenu->activeSelf() || menu->menuId != MenuScript::kIntro) return;
        entered_ = true;
        if (beaconPort > 0) discovery->broadcastPort = beaconPort;
        manager->networkPort = gamePort;
        menu->MultiplayerPressed();
        if (!hostName.empty()) {
            menu->HostPressed();
            if (GameObject* field = menu->HostnameInputfield.get())
                if (auto* input = field->GetComponent<InputField>()) input->text = hostName;
            menu->CreatePressed();
        } else {
            menu->JoinPressed();
        }
        return;
    }
    if (menu->menuId == MenuScript::kLobby)
        if (GameObject* buttons = w.Find(object_name::kCharactersButtonsHere))
            lobbyPlayers_ = static_cast<int>(buttons->children().size());
    if (!hostName.empty()) {
        GameObject* container = w.Find(object_name::kCharactersButtonsHere);
        GameObject* panel = menu->HostMenu.get();
        auto* start = panel ? panel->GetComponentInChildren<StartButtonScript>(true) : nullptr;
        // Clicked again while the menu stays in the lobby: the host refuses a start while a
        // player's pick is still on its way.
        if (menu->menuId != MenuScript::kLobby || container == nullptr || start == nullptr) return;
        if (static_cast<int>(container->children().size()) < players) return;
        if (auto* button = start->gameObject().GetComponent<Button>(); button != nullptr && button->IsInteractable()) {
            if (!started_) w.log.Info("LAN autopilot: starting the match of " + std::to_string(players) + " players.");
            started_ = true;
            button->Click();
        }
        return;
    }
    if (menu->menuId != MenuScript::kGameList) return;
    GameObject* joinMenu = menu->JoinMenu.get();
    auto* list = joinMenu ? joinMenu->GetComponent<JoinMenuScript>() : nullptr;
    if (list == nullptr || !list->Layout) return;
    if (!joinAddress.empty()) {
        if (addressTyped_) return;
        addressTyped_ = true;
        if (auto* field = list->AddressField ? list->AddressField->GetComponent<InputField>() : nullptr) {
            w.log.Info("LAN autopilot: joining the game at \"" + joinAddress + "\".");
            field->text = joinAddress;
            list->JoinByAddress();
        }
        return;
    }
    for (GameObject* child : list->Layout->children())
        if (auto* entry = child->GetComponent<ButtonServerScript>(); entry != nullptr && entry->caption() == joinName) {
            w.log.Info("LAN autopilot: joining \"" + joinName + "\" at " + entry->address + ".");
            if (auto* button = child->GetComponent<Button>()) button->Click();
            return;
        }
}

void LanAutopilot::InMatch() {
    World& w = world();
    if (!inMatch_) {
        inMatch_ = true;
        // However long the lobby took on this machine, the match plays from the run's seed and
        // this player's index (the menu's frames draw random numbers too).
        w.random.Seed(seed + static_cast<uint64_t>(w.settings.GetInt(settings_key::kCurrentPlayer)));
        w.log.Info("LAN autopilot: in the match \"" + w.scenes.activeSceneName() + "\".");
    }
    if (leaving_) return;
    if (!reported_) {
        // Waits for every player's hero however long the network takes (the run's frame limit
        // bounds it): a loaded machine delays the heroes, it does not lose them. Until then the
        // match autopilot holds the first pick, so no program plays its match before the others
        // are in (headless programs do not share a clock).
        GameObject* im = w.Find(object_name::kInputManager);
        Autopilot* pilot = im != nullptr ? im->GetComponent<Autopilot>() : nullptr;
        int ownOwner = -1;
        int ownClass = -1;
        const int heroes = CountHeroes(w, ownOwner, ownClass);
        const bool everyone = ownOwner >= 0 && heroes >= ExpectedHeroes();
        if (pilot != nullptr) pilot->SetEnabled(everyone);
        if (!everyone) return;
        reported_ = true;
        w.log.Info("LAN autopilot: the match has " + std::to_string(heroes) + " heroes; the own hero's owner is " +
                   std::to_string(ownOwner) + ".");
        if (ownClass >= 0 && ownClass < 3) w.log.Info(std::string("LAN autopilot: the own hero is a ") + kClassNames[ownClass] + ".");
    }
    GameObject* im = w.Find(object_name::kInputManager);
    InputManager* hud = im != nullptr ? im->GetComponent<InputManager>() : nullptr;
    SpawnerScript* spawner = hud != nullptr && hud->flow.Spawner ? hud->flow.Spawner->GetComponent<SpawnerScript>() : nullptr;
    if (hud == nullptr || spawner == nullptr) return;
    Movement* own = hud->playerScript.get();
    ReportPositions(own);
    if (pace <= 0.0) KeepPace();
    if (!playMatch) {
        // Nobody plays the heroes: the run only shows that every peer holds them all (with
        // `leaveInRound` it waits instead, until its host goes).
        if (leaveInRound > 0) return;
        if (hostName.empty()) return Leave("leaving the match in round");
        for (const SeenPuppet& p : puppets_)
            if (p.hero) return;
        return Leave("every joiner has left; leaving the match in round");
    }

    const int round = spawner->ronda;
    Autopilot* pilot = im->GetComponent<Autopilot>();
    WatchOwnHero(own, pilot);
    ReportFallWatchAndEnd(*hud, *spawner);
    if (fallInRound > 0 && round >= fallInRound) StandStill(pilot, "from round " + std::to_string(round));
    if (repairInRound > 0 && round == repairInRound && !repairSought_ && pilot != nullptr) {
        repairSought_ = true;
        pilot->seekRepair = true;
        w.log.Info("LAN autopilot: going to board up a window in round " + std::to_string(round) + ".");
    }
    if (fallAfterHost > 0.0f && hostFellAt_ >= 0.0f && w.clock.time() >= hostFellAt_ + fallAfterHost)
        StandStill(pilot, "after the host's hero fell");
    if (!roundReported_ && (round >= kReportRound || (hud->flow.started && own == nullptr))) {
        roundReported_ = true;
        w.log.Info(std::string("LAN autopilot: round ") + std::to_string(round) + " began; first pick made: " +
                   (hud->panel.LevelBeforeSkills >= 1 ? "yes" : "no") + "; attacks used: " +
                   std::to_string(own != nullptr ? own->abilitiesUsed : 0) +
                   "; own kills: " + std::to_string(spawner->OwnKills()) + "; own hero " +
                   (own != nullptr ? "standing" : "fallen") + ".");
        ReportKills(*spawner);
    }

    const float now = w.clock.time();
    // Falling on cue plays the match to its end: the fallen player watches, and the autopilot
    // leaves from the end of the match.
    if (fallInRound > 0 || fallAfterHost > 0.0f) return;
    if (untilTeammatesKill > 0) {
        if (hostName.empty()) return;  // until the host ends the game
        const bool fallen = hud->flow.started && own == nullptr;
        if (round < untilTeammatesKill && !fallen && !EveryJoinerKilledHere(*spawner)) return;
        Leave("ending the game in round");
        return;
    }
    if (leaveInRound > 0) {  // plays until that round, however long its teammates stay
        if (round < leaveInRound) return;
        if (leaveAt_ < 0.0f) leaveAt_ = now + kLeaveAfterSeconds;
        if (now >= leaveAt_) Leave("leaving the match in round");
        return;
    }
    if (!roundReported_ || (round < kLeaveRound && own != nullptr)) return;
    if (hostName.empty()) {
        Leave("leaving the match after round");
        return;
    }
    // The host stays while any joiner still plays: its leaving would end their match.
    for (const SeenPuppet& p : puppets_)
        if (p.hero) return;
    Leave("every joiner has left; leaving the match after round");
}

void LanAutopilot::ReportPositions(Movement* own) {
    World& w = world();
    if (own != nullptr && own->gameObject().activeInHierarchy()) {
        const int second = static_cast<int>(std::floor(w.clock.time()));
        if (second != lastOwnSecond_) {
            lastOwnSecond_ = second;
            const glm::vec3 p = own->transform().position();
            w.log.Info(fmt::format("LAN autopilot: own hero at ({:.3f}, {:.3f}) at time {}; health {:.0f}.", p.x, p.z,
                                   second, own->vitals.health));
        }
    }
    // Teammates' puppets, at their owner's time (each sample carries the owner's game time).
    NetSession& session = NetSession::Of(w);
    for (uint32_t id = 1; id < kMaxInstanceIdScanned; ++id)
        if (GameObject* o = session.FindSpawned(id))
            if (auto* hero = o->GetComponent<Movement>(); hero != nullptr && hero->IsPuppet()) {
                bool known = false;
                for (const SeenPuppet& p : puppets_) known = known || p.hero.get() == hero;
                if (!known) puppets_.push_back({hero, hero->owner, -1});
            }
    for (SeenPuppet& p : puppets_) {
        Movement* hero = p.hero.get();
        if (hero == nullptr) {
            if (p.lastSecond != -2) {
                w.log.Info("LAN autopilot: the hero of player " + std::to_string(p.owner) + " is gone.");
                if (p.owner == 0 && hostFellAt_ < 0.0f) hostFellAt_ = w.clock.time();
            }
            p.lastSecond = -2;
            continue;
        }
        auto* rep = hero->gameObject().GetComponent<HeroReplication>();
        if (rep == nullptr || !rep->hasSamples()) continue;
        const float shown = rep->renderTime();
        const int second = static_cast<int>(std::floor(shown));
        const bool jumped = shown - p.lastShown > kMaxReportStep;  // caught up with a jump: not "at" that second
        p.lastShown = shown;
        if (second == p.lastSecond) continue;
        p.lastSecond = second;
        if (jumped || !rep->onSamples()) continue;  // nor while it bridges a late sample
        const glm::vec3 pos = hero->transform().position();
        w.log.Info(fmt::format("LAN autopilot: puppet of player {} at ({:.3f}, {:.3f}) at its time {}.", p.owner,
                               pos.x, pos.z, second));
    }
}

// The fall of the own hero, whom its player then watches, and the end of the match, as the HUD
// shows them.
void LanAutopilot::ReportFallWatchAndEnd(const InputManager& hud, const SpawnerScript& spawner) {
    World& w = world();
    if (!fellReported_ && hud.flow.started && !hud.playerScript) {
        fellReported_ = true;
        w.log.Info("LAN autopilot: the own hero fell in round " + std::to_string(spawner.ronda) + ".");
    }
    if (const GameObject* bar = hud.flow.watchBar.get(); bar != nullptr && bar->activeInHierarchy())
        if (const auto* watch = bar->GetComponent<TeammateWatch>())
            if (const std::string shown = TextOf(watch->WatchingText.get()); shown != watchingShown_) {
                watchingShown_ = shown;
                w.log.Info("LAN autopilot: watching: \"" + shown + "\".");
            }
    const GameObject* end = hud.flow.matchEndPopup.get();
    if (endReported_ || !hud.flow.matchOver || end == nullptr) return;
    const auto* screen = end->GetComponent<MatchEndScreen>();
    if (screen == nullptr) return;
    endReported_ = true;
    std::string line = "LAN autopilot: the end of the match shows: \"" + TextOf(screen->RoundText.get()) + "\"";
    for (const Ref<GameObject>& row : screen->Rows) {
        if (!row || !row->activeSelf()) continue;
        line += "; \"";
        line += TextOf(row->FindChild("Name"));
        line += ": ";
        line += TextOf(row->FindChild("Kills"));
        line += '"';
    }
    line += '.';
    w.log.Info(line);
}

void LanAutopilot::StandStill(Autopilot* pilot, const std::string& why) {
    if (pilot == nullptr || pilot->standStill) return;
    pilot->standStill = true;
    world().log.Info("LAN autopilot: giving up " + why + ".");
}

// What the own hero gained and did that its teammates cannot see: every point of experience
// (the host tells this phone of each kill of its hero), and its repairs of broken windows, with
// the shared wall-clock time so that other programs' figures can be set beside them.
void LanAutopilot::WatchOwnHero(Movement* own, Autopilot* pilot) {
    World& w = world();
    const double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (own != nullptr) {
        int experience = own->progression.exp;
        for (int level = 1; level < own->progression.level; ++level) experience += HeroProgression::ExpNeeded(level);
        if (experience != lastExperience_) {
            lastExperience_ = experience;
            w.log.Info(fmt::format("LAN autopilot: own experience {} at level {} at wall time {:.3f}.", experience,
                                   own->progression.level, wall));
        }
    }
    if (pilot != nullptr && pilot->repairPresses != lastRepairs_) {
        lastRepairs_ = pilot->repairPresses;
        const float now = w.clock.time();
        if (own != nullptr && now - lastRepairLog_ > 1.0f) {
            lastRepairLog_ = now;
            const glm::vec3 p = own->transform().position();
            w.log.Info(fmt::format("LAN autopilot: repairing a window from ({:.3f}, {:.3f}) at wall time {:.3f}.", p.x,
                                   p.z, wall));
        }
    }
}

void LanAutopilot::KeepPace() {
    World& w = world();
    const float now = w.clock.time();
    float lead = 0.0f;
    for (SeenPuppet& p : puppets_) {
        Movement* hero = p.hero.get();
        auto* rep = hero != nullptr ? hero->gameObject().GetComponent<HeroReplication>() : nullptr;
        if (rep == nullptr || !rep->hasSamples()) continue;
        const float gap = now - rep->renderTime();
        p.leastGap = std::min(p.leastGap, gap);
        lead = std::max(lead, gap - p.leastGap);
    }
    if (lead <= kMaxLeadSeconds) return;
    // Slower the further ahead, up to real speed at twice the lead: the two clocks settle at one
    // rate instead of taking turns to race, which would make every puppet jump.
    const float share = std::min(1.0f, (lead - kMaxLeadSeconds) / kMaxLeadSeconds);
    std::this_thread::sleep_for(std::chrono::duration<double>(share * w.clock.unscaledDeltaTime()));
}

// The host waits for --players; a joiner for as many as its lobby showed (or --players when it
// saw no lobby).
int LanAutopilot::ExpectedHeroes() const { return hostName.empty() && lobbyPlayers_ > 0 ? lobbyPlayers_ : players; }

// Keeps this program's time at `pace` times the wall clock: it sleeps while ahead and runs its
// frames back to back while behind (a loaded machine delayed it), so every program paced alike
// shows the same moment at the same wall-clock time.
void LanAutopilot::HoldPace() {
    if (pace <= 0.0) return;
    using Clock = std::chrono::steady_clock;
    const auto elapsed = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(world().clock.realTimeExact() / pace));
    if (!paceStarted_) {
        paceStarted_ = true;
        paceStart_ = Clock::now() - elapsed;
    }
    std::this_thread::sleep_until(paceStart_ + elapsed);
}

void LanAutopilot::Leave(const char* why) {
    leaving_ = true;
    World& w = world();
    GameObject* im = w.Find(object_name::kInputManager);
    InputManager* hud = im != nullptr ? im->GetComponent<InputManager>() : nullptr;
    SpawnerScript* spawner = hud != nullptr && hud->flow.Spawner ? hud->flow.Spawner->GetComponent<SpawnerScript>() : nullptr;
    w.log.Info(std::string("LAN autopilot: ") + why + " " + std::to_string(spawner ? spawner->ronda : 0) + ".");
    if (spawner != nullptr) ReportKills(*spawner);
    w.app.Quit();
}

bool LanAutopilot::EveryJoinerKilledHere(const SpawnerScript& spawner) const {
    bool any = false;
    for (const SeenPuppet& p : puppets_) {
        if (!p.hero) continue;  // a joiner who fell or left scores here no more
        if (p.owner < 0 || p.owner >= static_cast<int>(spawner.basicAttackKills.size())) continue;
        if (spawner.basicAttackKills[static_cast<size_t>(p.owner)] == 0) return false;
        any = true;
    }
    return any;
}

void LanAutopilot::ReportKills(const SpawnerScript& spawner) {
    std::string line = "LAN autopilot: kills on this phone by player";
    for (size_t i = 0; i < spawner.kills.size(); ++i)
    {
        // Appended piece by piece: the chained temporaries trip a GCC 12 -Wrestrict false positive.
        line += ' ';
        line += std::to_string(i);
        line += ": ";
        line += std::to_string(spawner.kills[i]);
        line += i + 1 < spawner.kills.size() ? ',' : '.';
    }
    world().log.Info(line);
}

}  // namespace lf
