// InputManager: what only a LAN match has. A fallen player watches a teammate; the host's leave
// while teammates stand asks first, as it ends the match for everyone; the end of the match,
// once every hero has fallen, goes over whatever was shown.
#include "hud/input_manager.h"
#include "hud/match_end_screen.h"
#include "hud/teammate_watch.h"
#include "net/match_end_sync.h"
#include "platform/animation/animator.h"
#include "platform/net/net_session.h"
#include "shared/match_authority.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {
void PlayOn(const Ref<GameObject>& object, std::string_view state) {
    if (object)
        if (auto* animator = object->GetComponent<Animator>()) animator->Play(state);
}
TeammateWatch* WatchOf(const Ref<GameObject>& bar) { return bar ? bar->GetComponent<TeammateWatch>() : nullptr; }
}  // namespace

void InputManager::WatchPressed() {
    TeammateWatch* watch = WatchOf(flow.watchBar);
    if (watch == nullptr || !flow.defeated || flow.matchOver) return;
    PlayOn(flow.deathPopUp, "DeathPopupBack");
    watch->Begin();
}

void InputManager::NextTeammatePressed() {
    if (TeammateWatch* watch = WatchOf(flow.watchBar); watch != nullptr && watch->isActiveAndEnabled()) watch->Next();
}

void InputManager::StopWatchingPressed() {
    if (!flow.watchBar || !flow.watchBar->activeSelf() || flow.matchOver) return;
    flow.watchBar->SetActive(false);
    PlayOn(flow.deathPopUp, "DeathPopup");
}

bool InputManager::AskBeforeLeaving() {
    World& w = world();
    if (leaveAsked_ || flow.matchOver || !flow.leaveQuestion) return leaveAsked_;
    if (w.settings.GetInt(settings_key::kMultiplayer) != 1 || AuthorityOf(w) != MatchAuthority::Host) return false;
    const NetSession* session = w.GetService<NetSession>();
    if (session == nullptr || MatchEndSync::HeroesStanding(*session, /*teammatesOnly=*/true) == 0) return false;
    leaveAsked_ = true;
    PlayOn(flow.leaveQuestion, "DeathPopup");
    return true;
}

void InputManager::LeaveConfirmed() {
    if (!leaveAsked_) return;
    leaveAsked_ = false;
    LeaveMatch();
}

void InputManager::LeaveCancelled() {
    if (!leaveAsked_) return;
    leaveAsked_ = false;
    PlayOn(flow.leaveQuestion, "DeathPopupBack");
}

void InputManager::ShowMatchEnd(const MatchResult& result) {
    if (flow.matchOver) return;
    flow.matchOver = true;
    // Whatever was up goes; the camera keeps the view it had behind the popup.
    if (flow.paused) {
        PlayOn(flow.pausePopUP, "DeathPopupBack");
        flow.paused = false;
    }
    if (leaveAsked_) LeaveCancelled();
    PlayOn(flow.deathPopUp, "DeathPopupBack");
    if (flow.watchBar) flow.watchBar->SetActive(false);
    flow.ShowPlayingControls(false);
    if (flow.matchEndPopup)
        if (auto* screen = flow.matchEndPopup->GetComponent<MatchEndScreen>()) screen->Show(result, ownedPlayer);
    PlayOn(flow.matchEndPopup, "DeathPopup");
}

}  // namespace lf
