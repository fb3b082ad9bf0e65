#pragma once
// Scenes: builder functions registered by name and build index. Loading replaces every object
// that is not kept across scenes; it happens at the end of the frame in which it was asked for.
// An asynchronous load prepares over a few frames, holds at progress 0.9 while activation is not
// allowed, and switches at the end of the frame in which it is allowed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

class World;

struct SceneDef {
    std::string name;
    int buildIndex = -1;
    std::function<void(World&)> build;    // creates the scene's objects
    std::function<void(World&)> prepare;  // optional: loads what the build needs (async phase)
};

struct AsyncSceneLoad {
    float progress = 0.0f;  // 0.9 when prepared, 1 once switched
    bool allowSceneActivation = true;
    bool isDone = false;
};

class SceneManager {
public:
    static constexpr int kPrepareFrames = 3;  // frames an asynchronous load takes to reach 0.9

    explicit SceneManager(World& world) : world_(world) {}

    void Register(SceneDef def);
    const SceneDef* FindScene(std::string_view name) const;
    const SceneDef* FindScene(int buildIndex) const;

    // Return false (and log) for an unknown scene.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int buildIndex);

    const std::string& activeSceneName() const { return activeName_; }
    int activeBuildIndex() const { return activeIndex_; }

    // Called by the World: the async progress once per frame, the switch at the end of it.
    void AdvanceAsync();
    void ApplyPendingSwitch();
    // Builds a scene at once (start-up and tests), replacing the current one.
    void BuildNow(const SceneDef& def);

private:
    bool Request(const SceneDef* def, std::string_view what);
    std::shared_ptr<AsyncSceneLoad> RequestAsync(const SceneDef* def, std::string_view what);

    World& world_;
    std::vector<SceneDef> scenes_;
    const SceneDef* pending_ = nullptr;
    const SceneDef* asyncScene_ = nullptr;
    std::shared_ptr<AsyncSceneLoad> async_;
    int asyncFrames_ = 0;
    std::string activeName_;
    int activeIndex_ = -1;
};

}  // namespace lf
