/*
 * Moves the main camera among the teammates' standing heroes in order of owner number. Begin,
 * Next, and OnTick when the watched hero is lost, pick a hero with TeammateAfter and pass it to
 * Follow, which records it, points the camera at it and refreshes the labels. The owner number is
 * kept beside the reference, because the search for the next hero continues from it after the hero
 * itself is gone.
 */
#include "hud/teammate_watch.h"

#include <fmt/format.h>

#include "heroes/movement.h"
#include "hud/camerafollow.h"
#include "match/spawner_script.h"
#include "net/player_names.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "shared/tags.h"

namespace lf {

namespace {

void Write(const Ref<GameObject>& object, std::string_view text) {
    if (object)
        if (auto* label = object->GetComponent<Label>()) label->text.assign(text);
}

// A teammate's hero this phone shows and that still stands.
const Movement* LivingTeammate(GameObject* hero) {
    if (hero == nullptr || hero->destroyPending()) return nullptr;
    const Movement* m = hero->GetComponent<Movement>();
    return m != nullptr && m->IsPuppet() ? m : nullptr;
}

}  // namespace

camerafollow* TeammateWatch::FollowOfMainCamera() const {
    auto* renderer = world().GetService<Renderer>();
    Camera* camera = renderer != nullptr ? renderer->mainCamera() : nullptr;
    return camera != nullptr ? camera->gameObject().GetComponent<camerafollow>() : nullptr;
}

// One pass finds both the nearest owner above `owner` and the lowest of all, which serves as the
// wrap-around. With teammates 0, 2 and 3 standing, 2 leads to 3, 3 leads back to 0, and -1 starts
// at 0. A sole teammate leads to itself; with none standing the result is null.
GameObject* TeammateWatch::TeammateAfter(int owner) {
    scratch_.clear();
    world().FindAllWithTag(tag::kPlayer, scratch_);
    GameObject* after = nullptr;
    GameObject* lowest = nullptr;
    int afterOwner = kMaxPlayers, lowestOwner = kMaxPlayers;
    for (GameObject* hero : scratch_) {
        const Movement* m = LivingTeammate(hero);
        if (m == nullptr) continue;
        if (m->owner > owner && m->owner < afterOwner) {
            after = hero;
            afterOwner = m->owner;
        }
        if (m->owner < lowestOwner) {
            lowest = hero;
            lowestOwner = m->owner;
        }
    }
    // Emptied again so that no raw hero pointers are kept after the search.
    scratch_.clear();
    return after != nullptr ? after : lowest;
}

void TeammateWatch::Follow(GameObject* hero) {
    watched_ = hero;
    const Movement* m = LivingTeammate(hero);
    const int before = watchedOwner_;
    watchedOwner_ = m != nullptr ? m->owner : -1;
    // Logged only on a change of owner, so pressing Next with a single teammate standing adds no
    // line.
    if (watchedOwner_ != before)
        world().log.Info(watchedOwner_ >= 0 ? "Watching " + PlayerNames::NameIn(world(), watchedOwner_) + "."
                                            : std::string("No teammate is standing to watch."));
    if (camerafollow* camera = FollowOfMainCamera()) {
        if (!camera->isActiveAndEnabled()) camera->SetEnabled(true);
        camera->objetivo = hero;
        // With nobody left to follow the view stays where it is.
        camera->follow = hero != nullptr;
    }
    WriteLabels();
}

void TeammateWatch::Begin() {
    gameObject().SetActive(true);
    Follow(TeammateAfter(-1));
}

void TeammateWatch::Next() { Follow(TeammateAfter(watchedOwner_)); }

// When a search finds nobody, Follow leaves watched_ empty and watchedOwner_ at -1. The condition
// below then fails, so the heroes are not searched again every tick; Begin or Next starts a new
// search.
void TeammateWatch::OnTick() {
    // The watched hero fell or its player left: on to the next one still standing.
    if (LivingTeammate(watched_.get()) == nullptr && (watchedOwner_ >= 0 || watched_))
        Follow(TeammateAfter(watchedOwner_));
    WriteLabels();
}

void TeammateWatch::WriteLabels() {
    // Rewritten only when whom we watch or the round changes (an int compare a frame).
    if (shownOwner_ != watchedOwner_) {
        shownOwner_ = watchedOwner_;
        Write(WatchingText, watchedOwner_ >= 0 ? "Watching " + PlayerNames::NameIn(world(), watchedOwner_)
                                               : std::string("No teammate is standing"));
    }
    const SpawnerScript* rounds = Spawner ? Spawner->GetComponent<SpawnerScript>() : nullptr;
    const int round = rounds != nullptr ? rounds->ronda : 0;
    if (round != shownRound_) {
        shownRound_ = round;
        char text[32];
        // format_to_n reports the untruncated length, so the view below is capped at the buffer
        // size. Round 0, which also stands for a missing round controller, clears the label.
        const auto end = fmt::format_to_n(text, sizeof text, "Round {}", round);
        Write(RoundText, round > 0 ? std::string_view(text, std::min(end.size, sizeof text)) : std::string_view());
    }
}

}  // namespace lf
