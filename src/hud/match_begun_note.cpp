#include "hud/match_begun_note.h"

#include "hud/input_manager.h"
#include "match/spawner_script.h"

namespace lf {

void MatchBegunNote::OnActivate() {
    shown_ = false;
    if (GameObject* t = text.get()) t->SetActive(false);
    OnTick();
}

void MatchBegunNote::OnTick() {
    const InputManager* h = hud.get();
    const SpawnerScript* rounds = spawner.get();
    // Only the first pick holds the own hero back; later picks are made in play.
    const bool begun = h != nullptr && rounds != nullptr && h->panel.LevelBeforeSkills == 0 && rounds->ronda >= 1;
    if (begun == shown_) return;
    shown_ = begun;
    if (GameObject* t = text.get()) t->SetActive(begun);
}

}  // namespace lf
