/*
 * Keeps the scene definitions and carries out the change from one scene to another. A plain load
 * only records the wanted definition in pending_, while an asynchronous one is counted forward by
 * AdvanceAsync until it sets the same field. ApplyPendingSwitch then takes that request and builds
 * the scene, so both kinds of load end in BuildNow.
 */
#include "platform/scenes.h"

#include "platform/world.h"

namespace lf {

void SceneManager::Register(SceneDef def) {
    for (SceneDef& s : scenes_) {
        if (s.name == def.name) {
            s = std::move(def);
            return;
        }
    }
    scenes_.push_back(std::move(def));
}

// The result points into scenes_, so it holds only until Register adds a new name and the vector
// may move its elements.
const SceneDef* SceneManager::FindScene(std::string_view name) const {
    for (const SceneDef& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

const SceneDef* SceneManager::FindScene(int buildIndex) const {
    for (const SceneDef& s : scenes_)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

bool SceneManager::Request(const SceneDef* def, std::string_view what) {
    if (def == nullptr) {
        world_.log.Error("There is no scene " + std::string(what) + ".");
        return false;
    }
    // A later request in the same frame overwrites this one; only the last is built.
    pending_ = def;
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    return Request(FindScene(name), "named \"" + std::string(name) + "\"");
}

bool SceneManager::LoadScene(int buildIndex) {
    return Request(FindScene(buildIndex), "with build index " + std::to_string(buildIndex));
}

std::shared_ptr<AsyncSceneLoad> SceneManager::RequestAsync(const SceneDef* def, std::string_view what) {
    if (def == nullptr) {
        world_.log.Error("There is no scene " + std::string(what) + ".");
        return nullptr;
    }
    if (async_) async_->isDone = true;  // a newer load replaces an unfinished one
    async_ = std::make_shared<AsyncSceneLoad>();
    asyncScene_ = def;
    asyncFrames_ = 0;
    return async_;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    return RequestAsync(FindScene(name), "named \"" + std::string(name) + "\"");
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    return RequestAsync(FindScene(buildIndex), "with build index " + std::to_string(buildIndex));
}

void SceneManager::AdvanceAsync() {
    if (!async_) return;
    if (asyncFrames_ < kPrepareFrames) {
        // The prepare hook runs once, on the first step. With three prepare frames the progress
        // goes 0.3, 0.6, 0.9, and the fourth call is the first that can ask for the switch.
        if (asyncFrames_ == 0 && asyncScene_->prepare) asyncScene_->prepare(world_);
        ++asyncFrames_;
        async_->progress = 0.9f * static_cast<float>(asyncFrames_) / kPrepareFrames;
        return;
    }
    if (async_->allowSceneActivation) pending_ = asyncScene_;
}

void SceneManager::ApplyPendingSwitch() {
    if (pending_ == nullptr) return;
    const SceneDef* def = pending_;
    // Cleared before the build, so a load requested by the build function itself stays pending for
    // the next call.
    pending_ = nullptr;
    std::shared_ptr<AsyncSceneLoad> finished;
    // The asynchronous load is finished only by a switch to its own scene after its preparation; a
    // switch to another scene leaves it in progress.
    if (async_ && def == asyncScene_ && asyncFrames_ >= kPrepareFrames) {
        finished = std::move(async_);
        asyncScene_ = nullptr;
    }
    BuildNow(*def);
    if (finished) {
        finished->progress = 1.0f;
        finished->isDone = true;
    }
}

void SceneManager::BuildNow(const SceneDef& def) {
    world_.DestroyAllForSceneChange();
    world_.NotifySceneUnloaded();
    // The name and index change before the build function runs, so it already sees its own scene
    // as the active one.
    activeName_ = def.name;
    activeIndex_ = def.buildIndex;
    World::BuildScope build(world_);
    if (def.build) def.build(world_);
}

}  // namespace lf
