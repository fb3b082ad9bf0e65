#pragma once
// Plays the states of an animation set on its object and its children.
//
// Time: game time by default (pauses with the game); unscaled real time when the set says
// "unscaledTime" (interface popups play while the game is paused) or `updateMode` says so. The
// animator advances in its per-frame tick: time moves on, the events whose time was reached are
// sent as named messages to its object (SendMessage(name, arg, false)), the pose of the state at
// that time is applied, then the first transition whose exit time and conditions hold is taken
// (one per tick). Disabled, it holds the current frame; when its object is switched off and on
// again it starts over from the default state with default parameters (pooled objects), unless
// Play was called while it was off.
//
// Only one layer (0) exists.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace lf {

struct AnimationSet;
struct AnimState;
struct AnimTrack;
class GameObject;

enum class AnimatorUpdateMode { FromSet, GameTime, UnscaledTime };

class Animator : public Behaviour {
public:
    // Pass as normalizedTime to Play: keep playing when the state is already the current one.
    static constexpr float kContinue = -std::numeric_limits<float>::infinity();

    // Name of the set in assets/animations (no extension); installed when the animator is
    // created. SetAnimationSet installs another at once.
    std::string animationSet;
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::FromSet;

    void SetAnimationSet(std::string_view name);
    void SetAnimationSet(const AnimationSet* set);
    const AnimationSet* set() const { return set_; }

    // Plays `state` from `normalizedTime` (0..1 of its length); with kContinue a state that is
    // already playing goes on undisturbed. An unknown state is logged once and ignored.
    void Play(std::string_view state, int layer = 0, float normalizedTime = kContinue);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // The current state of layer 0 ("" without a set).
    std::string_view currentStateName() const;
    bool IsInState(std::string_view state) const { return currentStateName() == state; }
    // Time in the state over its length: grows past 1 in a looping state.
    float normalizedTime() const;

    // Moves the animation on by `seconds` (the tick does this with the frame's time).
    void Advance(float seconds);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnTick() override;

private:
    struct Param {
        std::string name;
        float value = 0.0f;
    };
    void Install(const AnimationSet* set);
    // Installs `animationSet` on first use, so that behaviours activated before the animator
    // (earlier components of the same object) can already play states.
    void EnsureSet();
    void ResetParameters();
    void Enter(int state, float time);
    void ResolveTargets();
    void ApplyPose();
    void ApplyTrack(const AnimTrack& track, GameObject& target, float time);
    bool FireEvents(float from, float to);
    bool Passes(const struct AnimTransition& t) const;
    void TakeTransition();
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;
    float ParamValue(int setIndex) const;

    const AnimationSet* set_ = nullptr;
    int state_ = -1;
    float time_ = 0.0f;  // seconds in the state, not wrapped
    bool entryPending_ = false;  // events at time 0 still to fire
    bool resetOnActivate_ = false;
    bool installTried_ = false;
    unsigned enterCount_ = 0;  // changes whenever a state is entered
    std::vector<Param> params_;
    std::vector<Ref<GameObject>> targets_;  // per track of the current state
    std::vector<std::string> warned_;       // unknown states already logged
};

}  // namespace lf
