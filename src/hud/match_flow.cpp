/*
 * Switches the scene objects of the match's phases on and off and fills in the defeat popup. An
 * unset reference is skipped throughout, so a scene may lack some of these objects. The phase
 * flags are not touched here; callers set them separately.
 */
#include "hud/match_flow.h"

#include <fmt/format.h>

#include "platform/application.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "shared/plural.h"

namespace lf {

namespace {
void Shown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void MatchFlow::ShowPlayingControls(bool shown) {
    Shown(joystick, shown);
    Shown(ExitButton, shown);
}

// The pause button is also switched by ShowPlayingControls, so whichever of the two runs last
// decides whether it shows.
void MatchFlow::ShowTopBars(bool shown) {
    Shown(TopBars, shown);
    Shown(ExitButton, shown);
}

// Sibling order ranks only objects under one parent, so a panel elsewhere is left alone, and one
// already above the popup keeps its place.
void MatchFlow::RaiseAbovePause(GameObject* panel) const {
    if (panel == nullptr || !pausePopUP || panel->parent() != pausePopUP->parent()) return;
    if (panel->GetSiblingIndex() < pausePopUP->GetSiblingIndex()) panel->SetSiblingIndex(pausePopUP->GetSiblingIndex());
}

void MatchFlow::ShowDefeat(int round, int zombieskilled, bool singlePlayer) {
    if (MaxRoundText)
        if (auto* label = MaxRoundText->GetComponent<Label>()) label->text = fmt::format("You got to round {}!", round);
    if (MaxZombieKillsText)
        if (auto* label = MaxZombieKillsText->GetComponent<Label>())
            label->text = fmt::format("You killed {} {}!", zombieskilled, Plural(zombieskilled, "zombie", "zombies"));
    // Retry replays a single-player match; a LAN match is restarted from the lobby.
    Shown(RetryButton, singlePlayer);
    Shown(WatchButton, !singlePlayer);
    // At most one of these two shows: sharing wins where both are possible, and neither appears
    // where the platform offers neither.
    Shown(ShareButtonObject, Application::CanShareImages());
    Shown(OpenFolderButton, !Application::CanShareImages() && Application::CanOpenFolders());
}

void MatchFlow::DestroyPlayingControls(World& world) {
    for (Ref<GameObject>* control : {&joystick, &ExitButton, &TopBars})
        if (*control) world.Destroy(control->get());
}

}  // namespace lf
