/*
 * Owns a world's objects and drives them through each frame. RunFrame advances the clocks and runs
 * behaviours through ForEachActive, which walks the serial-ordered active_ list while
 * ComponentActivationChanged turns changes made mid-phase into null holes and activeAdded_
 * entries. Destroy only queues; ProcessDestroys later calls FreeTree, which tears a tree down and
 * parks its objects in freeScratch_ until they can be deleted. Refs to something already removed
 * from the registry read as null, so stale entries are skipped.
 */
#include "platform/world.h"

#include <algorithm>

namespace lf {

World::World(uint64_t seed) : random(seed) {
    active_.reserve(1024);
    activeAdded_.reserve(64);
    pendingStart_.reserve(64);
    destroyQueue_.reserve(64);
}

World::~World() {
    // Objects go first, so their components can still unregister from the services.
    FreeRoots(/*includeKept=*/true);
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto* o = new GameObject(*this, std::move(name));
    o->registry_ = &registry;
    o->id_ = registry.Add(o);
    objects_.push_back(o);
    if (parent != nullptr) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    o->activeInHierarchy_ = parent == nullptr || parent->activeInHierarchy_;
    if (building())
        unborn_.push_back(o);
    else
        o->live_ = true;
    return *o;
}

// Only the outermost scope does the work: at depth 2 the inner end leaves 1 and returns. Both
// waiting lists are emptied before any callback runs, so a build opened inside a callback starts
// with lists of its own.
void World::EndBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<Ref<GameObject>> born;
    born.reserve(unborn_.size());
    for (GameObject* o : unborn_) born.emplace_back(o);
    unborn_.clear();
    std::vector<Ref<Component>> added;
    added.swap(unbornComponents_);
    // Every object goes live before the first callback, so a callback that reaches another object
    // of the build finds it live.
    for (auto& r : born)
        if (GameObject* o = r.get()) o->live_ = true;
    // Creation order is parents before children, so callbacks run top-down.
    for (auto& r : born) {
        GameObject* o = r.get();
        if (o == nullptr) continue;
        // Walked by index because a callback may add components and reallocate the list.
        for (size_t i = 0; i < o->components_.size(); ++i) o->ApplyActive(*o->components_[i]);
    }
    for (auto& r : added)
        if (Component* c = r.get()) c->owner_->ApplyActive(*c);
}

void World::Destroy(GameObject* object, float delaySeconds) {
    if (object == nullptr) return;
    // Only an immediate request sets the flag, so repeats of it are dropped. A timed one may be
    // queued several times: after Destroy(o, 5) and then Destroy(o), the object goes this frame
    // and the timed entry later finds null.
    if (delaySeconds <= 0.0f) {
        if (object->destroyPending_) return;
        object->destroyPending_ = true;
    }
    destroyQueue_.push_back({object, nullptr, clock.timeExact() + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* component) {
    if (component == nullptr) return;
    destroyQueue_.push_back({nullptr, component, clock.timeExact()});
}

GameObject* World::Find(std::string_view name) const {
    for (GameObject* o : objects_)
        if (o->activeInHierarchy_ && o->name == name) return o;
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (GameObject* o : objects_)
        if (o->activeInHierarchy_ && o->tag == tag) return o;
    return nullptr;
}

// Appends to `out` without clearing it, so results of several tags can be gathered.
void World::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (GameObject* o : objects_)
        if (o->activeInHierarchy_ && o->tag == tag) out.push_back(o);
}

size_t World::activeBehaviourCount() const {
    size_t n = activeAdded_.size();
    for (const ActiveEntry& e : active_) n += e.behaviour != nullptr ? 1 : 0;
    return n;
}

// --- activation bookkeeping

void World::ComponentActivationChanged(Component& c, bool active) {
    auto* b = c.asBehaviour();
    if (b == nullptr) return;
    const ActiveEntry entry{b->serial(), b};
    auto bySerial = [](const ActiveEntry& e, uint64_t s) { return e.serial < s; };
    if (active) {
        if (iterating_) {
            activeAdded_.push_back(entry);
        } else {
            // Inserting by serial keeps ticks in creation order: with 3, 7 and 9 active, a
            // reactivated 5 lands between 3 and 7.
            auto it = std::lower_bound(active_.begin(), active_.end(), entry.serial, bySerial);
            active_.insert(it, entry);
        }
        if (!b->started_) pendingStart_.push_back(b);
        return;
    }
    // Holes keep their serial, so the binary search still works mid-phase. A behaviour switched
    // off and on again within one phase has a hole here and its live entry in activeAdded_, hence
    // the comparison of the pointer too.
    auto it = std::lower_bound(active_.begin(), active_.end(), entry.serial, bySerial);
    if (it != active_.end() && it->behaviour == b) {
        if (iterating_) {
            it->behaviour = nullptr;
            activeHasHoles_ = true;
        } else {
            active_.erase(it);
        }
    } else {
        auto added = std::find_if(activeAdded_.begin(), activeAdded_.end(),
                                  [b](const ActiveEntry& e) { return e.behaviour == b; });
        if (added != activeAdded_.end()) activeAdded_.erase(added);
    }
    // Nulled, not erased, because RunPendingStarts may be walking this list by index. A behaviour
    // that has not started is queued again at its next activation.
    for (Behaviour*& p : pendingStart_)
        if (p == b) p = nullptr;
    // Sequences belong to the object's activity, not to the behaviour's enabled flag.
    if (!c.owner_->activeInHierarchy_ || c.owner_->tearingDown_) sequences.StopAll(*b);
}

void World::RunPendingStarts() {
    // Starts may activate further behaviours; they are appended and started in this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (b == nullptr || b->started_) continue;
        // Set before the call, so a behaviour that toggles itself inside OnStart is not queued for
        // a second start.
        b->started_ = true;
        b->OnStart();
    }
    pendingStart_.clear();
}

template <class Fn>
void World::ForEachActive(Fn&& fn) {
    // Starts run before iterating_ is set, so behaviours they activate enter active_ directly and
    // take part in this very phase.
    RunPendingStarts();
    iterating_ = true;
    for (size_t i = 0; i < active_.size(); ++i)
        if (Behaviour* b = active_[i].behaviour) fn(*b);
    iterating_ = false;
    CompactActive();
}

void World::CompactActive() {
    if (activeHasHoles_) {
        std::erase_if(active_, [](const ActiveEntry& e) { return e.behaviour == nullptr; });
        activeHasHoles_ = false;
    }
    if (activeAdded_.empty()) return;
    auto bySerial = [](const ActiveEntry& e, uint64_t s) { return e.serial < s; };
    for (const ActiveEntry& e : activeAdded_)
        active_.insert(std::lower_bound(active_.begin(), active_.end(), e.serial, bySerial), e);
    activeAdded_.clear();
}

// --- the loop

void World::RunFrame(double realDeltaSeconds) {
    // Services are called by index: a call may add a service (the frame-rate overlay adds its
    // state when the player turns it on), and a growing list would leave an iterator dangling.
    const auto eachService = [this](void (Service::*step)()) {
        for (size_t i = 0; i < services_.size(); ++i) (services_[i].get()->*step)();
    };
    eachService(&Service::OnFrameStart);

    ++clock.frameCount_;
    clock.unscaledDeltaTime_ = realDeltaSeconds;
    clock.realTime_ += realDeltaSeconds;
    // Game time is capped and then scaled, while realTime_ gets the full delta. At timeScale 0
    // game time stands still, yet OnTick still runs.
    clock.deltaTime_ = std::min(realDeltaSeconds, Clock::kMaxDeltaTime) * clock.timeScale;
    clock.time_ += clock.deltaTime_;

    // Fixed steps due by now. The small tolerance keeps 3 frames of 1/60 s from missing a tick
    // through rounding.
    for (int ticks = 0; ticks < Clock::kMaxTicksPerFrame &&
                        clock.fixedTime_ + Clock::kFixedDeltaTime <= clock.time_ + 1e-9;
         ++ticks) {
        // Advances only by steps actually run, so steps beyond kMaxTicksPerFrame stay due for
        // later frames.
        clock.fixedTime_ += Clock::kFixedDeltaTime;
        clock.inPhysicsTick_ = true;
        ForEachActive([](Behaviour& b) { b.OnPhysicsTick(); });
        eachService(&Service::OnPhysicsStep);
        clock.inPhysicsTick_ = false;
    }

    ForEachActive([](Behaviour& b) { b.OnTick(); });
    sequences.ResumeDue();
    ForEachActive([](Behaviour& b) { b.OnLateTick(); });

    eachService(&Service::OnDraw);

    scenes.AdvanceAsync();
    ProcessDestroys();
    eachService(&Service::OnEndFrame);
    scenes.ApplyPendingSwitch();
}

// --- destruction

void World::ProcessDestroys() {
    // OnDestroyed may destroy further objects; those are handled in the same frame.
    const double now = clock.timeExact();
    for (size_t i = 0; i < destroyQueue_.size();) {
        if (destroyQueue_[i].at > now) {
            ++i;
            continue;
        }
        // Copied out before the erase, since callbacks below may grow the queue. The index stays
        // put because the next entry has moved into this slot.
        const PendingDestroy e = destroyQueue_[i];
        destroyQueue_.erase(destroyQueue_.begin() + static_cast<std::ptrdiff_t>(i));
        if (GameObject* o = e.object.get()) {
            o->destroyPending_ = true;
            FreeTree(o);
        } else if (Component* c = e.component.get()) {
            GameObject& owner = *c->owner_;
            if (c->active_) {
                c->active_ = false;
                ComponentActivationChanged(*c, false);
                // The owner is usually still active, in which case ComponentActivationChanged
                // leaves the sequences running; they must end with the component.
                if (auto* b = c->asBehaviour()) sequences.StopAll(*b);
                c->OnDeactivate();
            }
            if (c->created_) c->OnDestroyed();
            registry.Remove(c->id_);
            std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
        }
    }
    // Memory is released only after the whole queue is done, so raw pointers used by teardown
    // callbacks stay valid until then.
    if (!freeScratch_.empty()) {
        std::erase_if(objects_, [](GameObject* o) { return o->tearingDown_; });
        for (GameObject* o : freeScratch_) delete o;
        freeScratch_.clear();
    }
}

void World::FreeTree(GameObject* root) {
    // Deactivate the whole tree (parents first), then OnDestroyed children first, then unlink.
    std::vector<GameObject*> tree;  // pre-order
    // The list grows as it is walked, level by level, so parents precede children and the reverse
    // walk meets children first.
    tree.push_back(root);
    for (size_t i = 0; i < tree.size(); ++i)
        for (GameObject* c : tree[i]->children_) tree.push_back(c);
    // Marked before deactivation, so FreeRoots skips these objects if it is reached from a
    // callback.
    for (GameObject* o : tree) o->tearingDown_ = true;
    root->RefreshActive(false);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        for (auto& c : (*it)->components_)
            if (c->created_) c->OnDestroyed();
    if (root->parent_ != nullptr) std::erase(root->parent_->children_, root);
    root->parent_ = nullptr;
    for (GameObject* o : tree) {
        for (auto& c : o->components_) registry.Remove(c->id_);
        registry.Remove(o->id_);
        freeScratch_.push_back(o);
    }
}

// Frees at once instead of queueing, so it must not be called while behaviours are being walked.
void World::DestroyAllForSceneChange() { FreeRoots(/*includeKept=*/false); }

// Only a root's kept_ flag counts: a kept child under an unkept root is freed with it.
void World::FreeRoots(bool includeKept) {
    // Collected first because teardown callbacks may create objects and so grow objects_.
    std::vector<GameObject*> roots;
    for (GameObject* o : objects_)
        if (o->parent_ == nullptr && (includeKept || !o->kept_) && !o->tearingDown_)
            roots.push_back(o);
    for (GameObject* r : roots) FreeTree(r);
    // Pending destroys of freed objects read as missing; timed ones of kept objects stay.
    std::erase_if(destroyQueue_, [](const PendingDestroy& e) {
        return e.object.get() == nullptr && e.component.get() == nullptr;
    });
    std::erase_if(objects_, [](GameObject* o) { return o->tearingDown_; });
    for (GameObject* o : freeScratch_) delete o;
    freeScratch_.clear();
}

// Walks services_ by iterator, so OnSceneUnloaded must not add a service.
void World::NotifySceneUnloaded() {
    for (auto& s : services_) s->OnSceneUnloaded();
}

}  // namespace lf
