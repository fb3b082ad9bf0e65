/*
 * Plays one state of an AnimationSet at a time on a game object. Installing a set resets the
 * parameters and enters the default state; Enter is the one way into a state, whether from
 * Install, Play, reactivation or a transition. Each tick moves the time on, fires the events
 * passed, applies the tracks and then looks for a transition. Event receivers and applied tracks
 * can call back into the Animator, so enterCount_ tells the running code that a state was entered
 * meanwhile and that it must stop.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_set.h"
#include "platform/animation/property_targets.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace lf {

namespace {
// A looping state fires the events of at most this many whole loops in one tick (a long frame).
constexpr int kMaxLoopsPerTick = 4;
}  // namespace

void Animator::SetAnimationSet(std::string_view name) {
    // Set even if the lookup fails, so EnsureSet does not try again on every call.
    installTried_ = true;
    animationSet.assign(name);
    const AnimationSet* set = nullptr;
    if (!name.empty())
        if (auto* lib = world().GetService<AnimationLibrary>()) set = lib->Get(name);
    Install(set);
}

// Only the pointer is kept, so the set must stay alive for as long as it is installed.
void Animator::SetAnimationSet(const AnimationSet* set) {
    if (set != nullptr) animationSet = set->name;
    Install(set);
}

void Animator::Install(const AnimationSet* set) {
    set_ = set;
    // No state is current until Enter runs; the getters and Advance test for -1.
    state_ = -1;
    targets_.clear();
    if (set_ == nullptr) return;
    targets_.reserve(set_->maxTracks());
    ResetParameters();
    Enter(set_->defaultState, 0.0f);
}

// Puts the declared parameters first and in the set's order, which ParamValue relies on.
// Undeclared ones added by SetFloat are dropped; the extra 4 leaves room for new ones.
void Animator::ResetParameters() {
    params_.clear();
    if (set_ == nullptr) return;
    params_.reserve(set_->parameters.size() + 4);
    for (const auto& p : set_->parameters) params_.push_back({p.name, p.defaultValue});
}

void Animator::EnsureSet() {
    if (set_ != nullptr || installTried_ || animationSet.empty()) return;
    installTried_ = true;
    // Passes a copy because the callee assigns animationSet from its argument.
    SetAnimationSet(std::string(animationSet));
}

void Animator::OnCreate() { EnsureSet(); }

// The restart is put off until the object is active again, and the flag is cleared so that it
// happens once per switch-off.
void Animator::OnActivate() {
    if (resetOnActivate_) {
        resetOnActivate_ = false;
        if (set_ != nullptr) {
            ResetParameters();
            Enter(set_->defaultState, 0.0f);
        }
    }
}

void Animator::OnDeactivate() {
    // Disabled: hold the frame. The object switched off: start over when it comes back.
    if (enabled()) resetOnActivate_ = true;
}

void Animator::Play(std::string_view state, int /*layer*/, float normalizedTime) {
    EnsureSet();
    if (set_ == nullptr) return;
    const int i = set_->FindState(state);
    if (i < 0) {
        // Each unknown name is warned about once per Animator, so a call repeated every frame does
        // not flood the log.
        if (std::find(warned_.begin(), warned_.end(), state) == warned_.end()) {
            warned_.emplace_back(state);
            world().log.Warning("The animation set \"" + set_->name + "\" of \"" + gameObject().name +
                                "\" has no state \"" + std::string(state) + "\".");
        }
        return;
    }
    // A state chosen while the object is off must survive reactivation, which would otherwise
    // return to the default state.
    resetOnActivate_ = false;
    // kContinue leaves a state that is already current running. An explicit time restarts even
    // that one: 0.5 in a 2 s state enters it at 1 s.
    if (normalizedTime == kContinue) {
        if (i == state_) return;
        normalizedTime = 0.0f;
    }
    Enter(i, std::max(normalizedTime, 0.0f) * set_->states[static_cast<size_t>(i)].duration);
}

void Animator::Enter(int state, float time) {
    state_ = state;
    time_ = time;
    entryPending_ = true;
    // A counter is needed because comparing state_ would miss a state that was entered again.
    ++enterCount_;
    ResolveTargets();
    ApplyPose();
}

void Animator::ResolveTargets() {
    targets_.clear();
    const AnimState& st = set_->states[static_cast<size_t>(state_)];
    // targets_[i] belongs to tracks[i]. Paths are looked up on entry only, so objects added or
    // renamed later are picked up at the next Enter.
    for (const AnimTrack& t : st.tracks) targets_.emplace_back(FindByPath(gameObject(), t.path));
}

// Not wrapped for loops: 2.5 s into a 1 s loop gives 2.5, so an exit time of 1 also works there,
// after the first pass. A state without length counts as finished.
float Animator::normalizedTime() const {
    if (set_ == nullptr || state_ < 0) return 0.0f;
    const float d = set_->states[static_cast<size_t>(state_)].duration;
    return d > 0.0f ? time_ / d : 1.0f;
}

std::string_view Animator::currentStateName() const {
    if (set_ == nullptr || state_ < 0) return {};
    return set_->states[static_cast<size_t>(state_)].name;
}

// --- parameters -----------------------------------------------------------------------------

Animator::Param* Animator::FindParam(std::string_view name) {
    for (Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (const Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }
bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0.0f; }

void Animator::SetFloat(std::string_view name, float value) {
    // Must come first: installing a set later would reset the parameters and lose this value.
    EnsureSet();
    if (Param* p = FindParam(name)) {
        p->value = value;
        return;
    }
    params_.push_back({std::string(name), value});  // undeclared: kept for reading back
}

float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name);
    return p != nullptr ? p->value : 0.0f;
}

float Animator::ParamValue(int setIndex) const {
    // Declared parameters come first in params_, in the set's order.
    if (setIndex < 0 || static_cast<size_t>(setIndex) >= params_.size()) return 0.0f;
    return params_[static_cast<size_t>(setIndex)].value;
}

// --- playing --------------------------------------------------------------------------------

void Animator::OnTick() {
    if (set_ == nullptr) return;
    // An explicit mode on the Animator overrides the set's own flag; only FromSet consults it.
    const bool unscaled = updateMode == AnimatorUpdateMode::UnscaledTime ||
                          (updateMode == AnimatorUpdateMode::FromSet && set_->unscaledTime);
    Advance(unscaled ? world().clock.unscaledDeltaTime() : world().clock.deltaTime());
}

void Animator::Advance(float seconds) {
    if (set_ == nullptr || state_ < 0) return;
    const AnimState& st = set_->states[static_cast<size_t>(state_)];
    const float from = time_;
    time_ += std::max(seconds * speed * st.speed, 0.0f);
    // A state that does not loop stops at its end: 0.9 s plus 0.2 s in a 1 s state gives 1.0. A
    // start beyond the end, possible through Play, is held and not pulled back.
    if (!st.loop && st.duration > 0.0f) time_ = std::min(time_, std::max(st.duration, from));
    const unsigned entered = enterCount_;
    if (!FireEvents(from, time_)) return;  // a receiver switched state or the object off
    if (enterCount_ != entered) return;
    ApplyPose();
    // An "active" track may just have switched this object off.
    if (!isActiveAndEnabled()) return;
    TakeTransition();
}

// Fires the events in (from, to], so one lying on a tick boundary fires once. The first tick after
// an entry includes the start, or an event at 0 would be missed. False means the caller must stop.
bool Animator::FireEvents(float from, float to) {
    const AnimState& st = set_->states[static_cast<size_t>(state_)];
    const bool inclusiveStart = entryPending_;
    // Cleared before any message goes out, because a receiver that calls Play sets it again for
    // the new state.
    entryPending_ = false;
    if (st.events.empty()) return true;
    const unsigned entered = enterCount_;
    const float d = st.duration;
    auto fire = [&](float at) {
        // at: the event's time in the state's unwrapped timeline.
        return (at > from || (inclusiveStart && at == from)) && at <= to;
    };
    int firstLoop = 0, lastLoop = 0;
    if (st.loop && d > 0.0f) {
        // With d = 1, going from 0.9 to 2.3 visits loops 0 to 2, and an event at 0.5 fires once,
        // at 1.5. From 0.5 to 10.2 only loops 6 to 10 are visited.
        firstLoop = static_cast<int>(std::floor(from / d));
        lastLoop = static_cast<int>(std::floor(to / d));
        firstLoop = std::max(firstLoop, lastLoop - kMaxLoopsPerTick);
    }
    for (int loop = firstLoop; loop <= lastLoop; ++loop) {
        for (const AnimEvent& ev : st.events) {
            const float at = static_cast<float>(loop) * d + ev.time;
            if (!fire(at)) continue;
            gameObject().SendMessage(ev.name, ev.arg, false);
            if (enterCount_ != entered || !isActiveAndEnabled()) return false;
        }
    }
    return true;
}

// All conditions must hold; an empty list passes on the exit time alone.
bool Animator::Passes(const AnimTransition& t) const {
    if (t.exitTime >= 0.0f && normalizedTime() < t.exitTime) return false;
    for (const AnimCondition& c : t.conditions) {
        const float v = ParamValue(c.parameter);
        switch (c.op) {
            case AnimConditionOp::Is:
                if ((v != 0.0f) != (c.threshold != 0.0f)) return false;
                break;
            case AnimConditionOp::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case AnimConditionOp::Less:
                if (!(v < c.threshold)) return false;
                break;
        }
    }
    return true;
}

// The first match in list order wins, any-state transitions before the state's own, and at most
// one is taken per call. Any-state ones skip the current state, since a condition that stays true
// would restart it every tick; a state's own may lead back to itself.
void Animator::TakeTransition() {
    for (const AnimTransition& t : set_->anyState)
        if (t.to != state_ && Passes(t)) {
            Enter(t.to, 0.0f);
            return;
        }
    for (const AnimTransition& t : set_->states[static_cast<size_t>(state_)].transitions)
        if (Passes(t)) {
            Enter(t.to, 0.0f);
            return;
        }
}

void Animator::ApplyPose() {
    const AnimState& st = set_->states[static_cast<size_t>(state_)];
    // time_ itself stays unwrapped for events and exit times; only this copy is folded, 2.5 s in a
    // 1 s loop becoming 0.5.
    float local = time_;
    if (st.duration > 0.0f) {
        if (st.loop)
            local = std::fmod(time_, st.duration);
        else
            local = std::min(time_, st.duration);
    }
    const unsigned entered = enterCount_;
    for (size_t i = 0; i < st.tracks.size() && i < targets_.size(); ++i) {
        GameObject* target = targets_[i].get();
        if (target == nullptr) continue;
        ApplyTrack(st.tracks[i], *target, local);
        // A track can cause another state to be entered, which has then posed itself; going on
        // would write the old state's values over it.
        if (enterCount_ != entered) return;
    }
}

void Animator::ApplyTrack(const AnimTrack& track, GameObject& target, float time) {
    ApplyAnimatedProperty(track, target, track.Sample(time));
}

}  // namespace lf
