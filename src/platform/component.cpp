/*
 * Connects a component to its owner and world: enabling goes through the owner's ApplyActive,
 * sequences go to the world's scheduler. Changes that make cached component lists stale bump the
 * owner's version.
 */
#include "platform/component.h"

#include "platform/game_object.h"
#include "platform/world.h"

namespace lf {

Component::~Component() {
    if (owner_ != nullptr) owner_->ComponentsChanged();
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Needs an owner, so the component must already be attached.
    owner_->ApplyActive(*this);
}

void Behaviour::StartSequence(Sequence&& sequence) {
    if (!isActiveAndEnabled()) {
        world().log.Warning("A timed sequence was not started: \"" + gameObject().name +
                            "\" is inactive.");
        return;
    }
    world().sequences.Start(*this, std::move(sequence));
}

void Behaviour::StopAllSequences() { world().sequences.StopAll(*this); }

void Behaviour::Ignore(uint8_t callback) {
    // A bit already set returns early, so repeated default callbacks don't keep invalidating the
    // cached lists.
    if ((ignoredContacts_ & callback) == callback) return;
    ignoredContacts_ |= callback;
    if (owner_ != nullptr) owner_->ComponentsChanged();
}

}  // namespace lf
