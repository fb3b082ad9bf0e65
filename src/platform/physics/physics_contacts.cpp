#include "platform/physics/physics.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>

#include <box2d/box2d.h>

#include "platform/game_object.h"
#include "platform/physics/physics_internal.h"
#include "platform/world.h"

namespace lf {

using namespace physics_detail;

namespace {

// Where `f` is among a collider's fixtures (0 when it has let go of them already).
uint8_t FixturePlace(const b2Fixture* f, int count, b2Fixture* const* fixtures) {
    for (int i = 0; i < count; ++i)
        if (fixtures[i] == f) return static_cast<uint8_t>(i);
    return 0;
}

}  // namespace

Physics::ContactInterest Physics::InterestIn(b2Contact* k) const {
    const Collider& ca = *ColliderOf(k->GetFixtureA());
    const Collider& cb = *ColliderOf(k->GetFixtureB());
    const bool trigger = k->GetFixtureA()->IsSensor() || k->GetFixtureB()->IsSensor();
    return {InterestOf(ca, cb.gameObject(), trigger), InterestOf(cb, ca.gameObject(), trigger)};
}

Physics::RawContact Physics::MakeRaw(b2Contact* k, ContactInterest in) const {
    b2Fixture* fa = k->GetFixtureA();
    b2Fixture* fb = k->GetFixtureB();
    Collider* ca = ColliderOf(fa);
    Collider* cb = ColliderOf(fb);
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    const bool swap = ca->serial() > cb->serial();
    if (swap) {
        std::swap(ca, cb);
        std::swap(fa, fb);
        std::swap(in.a, in.b);
    }
    return {ca->serial(),
            cb->serial(),
            trigger,
            FixturePlace(fa, ca->fixtureCount_, ca->fixtures_),
            FixturePlace(fb, cb->fixtureCount_, cb->fixtures_),
            k,
            swap,
            ca,
            cb,
            in.a,
            in.b};
}

namespace {

// Pairs in creation order of their colliders, solid before trigger; the contacts of one pair
// (colliders of several fixtures) in the order of the fixtures.
template <typename Raw>
bool RawBefore(const Raw& x, const Raw& y) {
    if (x.serialA != y.serialA) return x.serialA < y.serialA;
    if (x.serialB != y.serialB) return x.serialB < y.serialB;
    if (x.trigger != y.trigger) return x.trigger < y.trigger;
    if (x.fixtureA != y.fixtureA) return x.fixtureA < y.fixtureA;
    return x.fixtureB < y.fixtureB;
}

}  // namespace

namespace {

// Which components of `obj` may take each contact callback, kept on the object.
const GameObject::ContactTakers& TakersOf(const GameObject& obj) {
    GameObject::ContactTakers& t = obj.contactTakers();
    if (t.known && t.version == obj.componentsVersion()) return t;
    t = {};
    const auto& comps = obj.components();
    for (size_t c = 0; c < comps.size() && c < 64; ++c) {
        const Behaviour* b = comps[c]->asBehaviour();
        if (b == nullptr) continue;
        for (int k = 0; k < 6; ++k)
            if (!b->ignoresContacts(static_cast<uint8_t>(1u << k))) t.byCallback[k] |= uint64_t{1} << c;
        if (b->contactFilter().readsContactPoints) t.readsPoints |= uint64_t{1} << c;
    }
    for (int kind = 0; kind < 2; ++kind) {
        uint64_t takers = t.byCallback[3 * kind] | t.byCallback[3 * kind + 1] | t.byCallback[3 * kind + 2];
        bool first = true;
        while (takers != 0) {
            const size_t c = static_cast<size_t>(std::countr_zero(takers));
            takers &= takers - 1;
            const ContactFilter& f = comps[c]->asBehaviour()->contactFilter();
            const std::string_view tag = kind == 1 ? f.triggersWithTag : f.collisionsWithTag;
            if (first) t.onlyTag[kind] = tag;
            else if (t.onlyTag[kind] != tag) t.onlyTag[kind] = {};
            first = false;
        }
    }
    t.version = obj.componentsVersion();
    t.known = true;
    return t;
}

// Whether `obj` has the tag `tag` (not empty): the first letter told apart without a call.
bool Tagged(const GameObject& obj, std::string_view tag) {
    return obj.tag.size() == tag.size() && obj.tag[0] == tag[0] && obj.CompareTag(tag);
}

// Whether a behaviour's filter lets through a contact with a collider on `other`.
bool Lets(const ContactFilter& f, bool trigger, const GameObject& other) {
    const std::string_view tag = trigger ? f.triggersWithTag : f.collisionsWithTag;
    return tag.empty() || Tagged(other, tag);
}

}  // namespace

bool Physics::SideMayTake(const Collider& self, const GameObject& other, int callback, bool trigger) const {
    const GameObject* objects[2] = {&self.gameObject(), self.body_ != nullptr ? &self.body_->gameObject() : nullptr};
    if (objects[1] == objects[0]) objects[1] = nullptr;
    for (const GameObject* obj : objects) {
        if (obj == nullptr) continue;
        if (obj->components().size() > 64) return true;
        const GameObject::ContactTakers& t = TakersOf(*obj);
        if (t.byCallback[callback] == 0) continue;
        const std::string_view tag = t.onlyTag[trigger ? 1 : 0];
        if (tag.empty() || Tagged(other, tag)) return true;
    }
    return false;
}

Physics::SideInterest Physics::InterestOf(const Collider& self, const GameObject& other, bool trigger) const {
    const GameObject* objects[2] = {&self.gameObject(), self.body_ != nullptr ? &self.body_->gameObject() : nullptr};
    if (objects[1] == objects[0]) objects[1] = nullptr;
    const int kind = trigger ? 1 : 0;
    SideInterest in;
    for (const GameObject* obj : objects) {
        if (obj == nullptr) continue;
        const auto& comps = obj->components();
        if (comps.size() > 64) return {true, true};
        const GameObject::ContactTakers& t = TakersOf(*obj);
        uint64_t takers = t.byCallback[3 * kind] | t.byCallback[3 * kind + 1] | t.byCallback[3 * kind + 2];
        if (takers == 0) continue;
        const std::string_view tag = t.onlyTag[kind];
        if (!tag.empty()) {  // one tag asked by all (a zombie, the boards)
            if (!Tagged(other, tag)) continue;
            in.takes = true;
            in.readsPoints = in.readsPoints || (!trigger && (takers & t.readsPoints) != 0);
            continue;
        }
        while (takers != 0) {
            const size_t c = static_cast<size_t>(std::countr_zero(takers));
            takers &= takers - 1;
            const ContactFilter& f = comps[c]->asBehaviour()->contactFilter();
            if (!Lets(f, trigger, other)) continue;
            in.takes = true;
            in.readsPoints = in.readsPoints || (!trigger && f.readsContactPoints);
        }
    }
    return in;
}

namespace {

// Box2D keeps the update of one contact, a contact's flags and a fixture's broad-phase proxies
// to itself (its contact manager's Collide updates every contact at once). A type derived from
// theirs may name those members and hand out pointers to them, which is how the update of the
// contacts behaviours take reaches them.
struct ContactAccess : b2Contact {
    static constexpr auto update = &ContactAccess::Update;
    static constexpr auto flags = &ContactAccess::m_flags;
    static constexpr uint32 filterFlag = e_filterFlag;
};
struct FixtureAccess : b2Fixture {
    static constexpr auto proxies = &FixtureAccess::m_proxies;
};

}  // namespace

// Box2D's own pass over the contacts (b2ContactManager::Collide), in the same order and with the
// same ending of contacts whose bounds part, except that a contact no behaviour may take keeps
// the state the step's own update gave it. Such a contact is updated at the start of the next
// step as before, which is all the solver reads, so play is the same.
void Physics::UpdateTakenContacts() {
    raw_.clear();
    auto& manager = const_cast<b2ContactManager&>(b2_->GetContactManager());
    b2Contact* k = manager.m_contactList;
    while (k != nullptr) {
        b2Contact* next = k->GetNext();
        // A contact to filter again (layers changed): Box2D's own pass decides, for every contact,
        // those already seen included (updating one again where it stands changes nothing).
        if (((k->*ContactAccess::flags) & ContactAccess::filterFlag) != 0) {
            manager.Collide();
            GatherTakenContacts();
            return;
        }
        b2Fixture* fa = k->GetFixtureA();
        b2Fixture* fb = k->GetFixtureB();
        const b2Body* ba = fa->GetBody();
        const b2Body* bb = fb->GetBody();
        const bool activeA = ba->IsAwake() && ba->GetType() != b2_staticBody;
        const bool activeB = bb->IsAwake() && bb->GetType() != b2_staticBody;
        if (activeA || activeB) {
            const int proxyA = (fa->*FixtureAccess::proxies)[k->GetChildIndexA()].proxyId;
            const int proxyB = (fb->*FixtureAccess::proxies)[k->GetChildIndexB()].proxyId;
            if (!manager.m_broadPhase.TestOverlap(proxyA, proxyB)) {
                manager.Destroy(k);
                k = next;
                continue;
            }
        }
        const ContactInterest in = InterestIn(k);
        if (in.a.takes || in.b.takes) {
            if (activeA || activeB) (k->*ContactAccess::update)(manager.m_contactListener);
            if (k->IsTouching() && k->IsEnabled()) raw_.push_back(MakeRaw(k, in));
        }
        k = next;
    }
}

void Physics::GatherTakenContacts() {
    raw_.clear();
    for (b2Contact* k = b2_->GetContactList(); k != nullptr; k = k->GetNext()) {
        if (!k->IsTouching() || !k->IsEnabled()) continue;
        const ContactInterest in = InterestIn(k);
        if (in.a.takes || in.b.takes) raw_.push_back(MakeRaw(k, in));
    }
}

bool Physics::SideMayTakeNow(const Pair& p, bool sideA, int callback) const {
    const Collider& self = sideA ? *p.a : *p.b;
    const Collider& other = sideA ? *p.b : *p.a;
    if (self.gameObject().componentsVersion() == (sideA ? p.versionA : p.versionB)) return sideA ? p.takesA : p.takesB;
    return SideMayTake(self, other.gameObject(), callback, p.trigger);
}

void Physics::CollectContacts() {
    std::sort(raw_.begin(), raw_.end(), RawBefore<RawContact>);

    nextPairs_.clear();
    nextPoints_.clear();
    auto objectY = [](const Collider* c) {
        return c->body_ != nullptr ? c->body_->syncedPosition_.y : c->syncedPosition_.y;
    };
    for (size_t i = 0; i < raw_.size();) {
        size_t j = i;
        while (j < raw_.size() && raw_[j].serialA == raw_[i].serialA && raw_[j].serialB == raw_[i].serialB &&
               raw_[j].trigger == raw_[i].trigger)
            ++j;
        Pair p{raw_[i].serialA, raw_[i].serialB, raw_[i].trigger, false, false, false, false,
               raw_[i].a,       raw_[i].b,       static_cast<uint32_t>(nextPoints_.size()), 0};
        const SideInterest inA = raw_[i].inA;
        const SideInterest inB = raw_[i].inB;
        p.takesA = inA.takes;
        p.takesB = inB.takes;
        p.versionA = p.a->gameObject().componentsVersion();
        p.versionB = p.b->gameObject().componentsVersion();
        // A side on an object apart from its body's is looked up at each call.
        if (p.a->body_ != nullptr && &p.a->body_->gameObject() != &p.a->gameObject()) p.versionA = ~p.versionA;
        if (p.b->body_ != nullptr && &p.b->body_->gameObject() != &p.b->gameObject()) p.versionB = ~p.versionB;
        // Points only for pairs a behaviour that reads them may take (exits read the last ones).
        if (inA.readsPoints || inB.readsPoints) {
            const float ya = objectY(p.a);
            for (size_t r = i; r < j; ++r) {
                b2Contact* k = raw_[r].contact;
                b2WorldManifold wm;
                k->GetWorldManifold(&wm);
                // Box2D's normal points from fixture A to fixture B; ours from the other to this.
                const b2Vec2 n = raw_[r].swapped ? wm.normal : -wm.normal;
                // Filled in place: a point built aside and copied in costs more than the rest.
                for (int q = 0; q < k->GetManifold()->pointCount; ++q) {
                    ContactPoint& cp = nextPoints_.emplace_back();
                    cp.point = {wm.points[q].x, ya, wm.points[q].y};
                    cp.normal = {n.x, 0.0f, n.y};
                    cp.separation = wm.separations[q];
                    cp.thisCollider = p.a;
                    cp.otherCollider = p.b;
                }
            }
            p.pointCount = static_cast<uint32_t>(nextPoints_.size()) - p.firstPoint;
            const float yb = objectY(p.b);
            nextPoints_.resize(nextPoints_.size() + p.pointCount);
            for (uint32_t q = 0; q < p.pointCount; ++q) {
                const ContactPoint& seen = nextPoints_[p.firstPoint + q];
                ContactPoint& cp = nextPoints_[p.firstPoint + p.pointCount + q];
                cp.point = {seen.point.x, yb, seen.point.z};
                cp.normal = -seen.normal;
                cp.separation = seen.separation;
                cp.thisCollider = p.b;
                cp.otherCollider = p.a;
            }
        }
        nextPairs_.push_back(p);
        i = j;
    }
}

void Physics::DeliverContacts() {
    // Merge the previous list (pairs_) with the new one (nextPairs_); both are sorted by key.
    auto less = [](const Pair& x, const Pair& y) {
        if (x.serialA != y.serialA) return x.serialA < y.serialA;
        if (x.serialB != y.serialB) return x.serialB < y.serialB;
        return x.trigger < y.trigger;
    };
    size_t i = 0;
    size_t j = 0;
    bool anyExit = false;
    while (i < pairs_.size() || j < nextPairs_.size()) {
        if (j >= nextPairs_.size() || (i < pairs_.size() && less(pairs_[i], nextPairs_[j]))) {
            Pair& old = pairs_[i++];
            old.exiting = !old.dead && (old.knownA || old.knownB);
            anyExit = anyExit || old.exiting;
        } else if (i >= pairs_.size() || less(nextPairs_[j], pairs_[i])) {
            ++j;  // new: known stays false
        } else {
            Pair& old = pairs_[i++];
            Pair& now = nextPairs_[j++];
            now.knownA = old.knownA && !old.dead;
            now.knownB = old.knownB && !old.dead;
            old.exiting = false;
        }
    }
    // The new list becomes the state; the old one (with its points) stays readable for the exits.
    pairs_.swap(nextPairs_);
    points_.swap(nextPoints_);

    if (anyExit) {
        for (size_t k = 0; k < nextPairs_.size(); ++k) {
            if (!nextPairs_[k].exiting) continue;
            nextPairs_[k].exiting = false;
            if (nextPairs_[k].knownA) DeliverToSide(nextPairs_, k, nextPoints_, true, Phase::Exit);
            if (nextPairs_[k].knownB) DeliverToSide(nextPairs_, k, nextPoints_, false, Phase::Exit);
        }
    }
    // A side is marked as told before its callbacks run, so a pair that ends inside them sends
    // that side its exit (and the other side, not yet told, nothing).
    // Sides with no behaviour that may take the call (a zombie touching the crowd) are passed
    // over before anything is set up for them.
    for (size_t k = 0; k < pairs_.size(); ++k) {
        if (pairs_[k].dead) continue;
        const Phase phaseA = pairs_[k].knownA ? Phase::Stay : Phase::Enter;
        pairs_[k].knownA = true;
        const bool trigger = pairs_[k].trigger;
        if (SideMayTakeNow(pairs_[k], true, CallbackOf(trigger, phaseA)) &&
            !DeliverToSide(pairs_, k, points_, true, phaseA))
            continue;
        const Phase phaseB = pairs_[k].knownB ? Phase::Stay : Phase::Enter;
        pairs_[k].knownB = true;
        if (SideMayTakeNow(pairs_[k], false, CallbackOf(trigger, phaseB))) DeliverToSide(pairs_, k, points_, false, phaseB);
    }
}

namespace {

// Calls `call` on the active behaviours of `obj` that take callback number `callback` (false when
// a call ended the pair), in component order. Only the components that
// may take it are looked at, while the component list stays as it was; once a call changes it,
// the rest of the list is walked one by one as it is then.
template <typename Call>
bool CallTakers(GameObject& obj, int callback, bool trigger, const GameObject& other, const Call& call) {
    const auto& comps = obj.components();
    const uint8_t flag = static_cast<uint8_t>(1u << callback);
    size_t c = 0;
    if (comps.size() <= 64) {
        const uint32_t version = obj.componentsVersion();
        uint64_t takers = TakersOf(obj).byCallback[callback];
        bool changed = false;
        while (takers != 0 && !changed) {
            c = static_cast<size_t>(std::countr_zero(takers));
            takers &= takers - 1;
            if (!obj.activeInHierarchy()) return true;
            Behaviour* b = comps[c]->asBehaviour();
            if (!b->isActiveAndEnabled() || b->ignoresContacts(flag) || !Lets(b->contactFilter(), trigger, other))
                continue;
            if (!call(*b)) return false;
            changed = obj.componentsVersion() != version;
        }
        if (!changed) return true;
        ++c;
    }
    for (; c < comps.size(); ++c) {
        if (!obj.activeInHierarchy()) break;
        Behaviour* b = comps[c]->asBehaviour();
        if (b == nullptr || !b->isActiveAndEnabled() || b->ignoresContacts(flag) ||
            !Lets(b->contactFilter(), trigger, other))
            continue;
        if (!call(*b)) return false;
    }
    return true;
}

}  // namespace

bool Physics::DeliverToSide(const std::vector<Pair>& pairs, size_t index, const std::vector<ContactPoint>& points,
                            bool sideA, Phase phase) {
    const Pair& p = pairs[index];
    Collider* self = sideA ? p.a : p.b;
    Collider* other = sideA ? p.b : p.a;
    Collision col;
    col.collider = other;
    col.rigidbody = other->body_;
    col.gameObject = &other->gameObject();
    if (p.pointCount > 0)
        col.contacts = std::span<const ContactPoint>(points.data() + p.firstPoint + (sideA ? 0 : p.pointCount),
                                                     p.pointCount);
    const bool trigger = p.trigger;
    const int callback = CallbackOf(trigger, phase);
    auto call = [&](Behaviour& b) {
        switch (phase) {
            case Phase::Enter:
                trigger ? b.OnTriggerEnter(*other) : b.OnCollisionEnter(col);
                break;
            case Phase::Stay:
                trigger ? b.OnTriggerStay(*other) : b.OnCollisionStay(col);
                break;
            case Phase::Exit:
                trigger ? b.OnTriggerExit(*other) : b.OnCollisionExit(col);
                break;
        }
        return phase == Phase::Exit || !pairs[index].dead;
    };
    GameObject* targets[2] = {&self->gameObject(), self->body_ != nullptr ? &self->body_->gameObject() : nullptr};
    if (targets[1] == targets[0]) targets[1] = nullptr;
    for (GameObject* obj : targets)
        if (obj != nullptr && !CallTakers(*obj, callback, trigger, *col.gameObject, call)) return false;
    return true;
}

void Physics::EndContactsOf(const Collider* c) {
    for (size_t k = 0; k < pairs_.size(); ++k) {
        Pair& p = pairs_[k];
        if (p.dead || (p.a != c && p.b != c)) continue;
        p.dead = true;
        if (p.knownA || p.knownB) exitQueue_.push_back(k);
    }
}

// Exits run once the physics state is consistent again; exits caused inside them join the queue.
void Physics::FlushExits() {
    if (flushingExits_) return;
    flushingExits_ = true;
    for (size_t i = 0; i < exitQueue_.size(); ++i) {
        const size_t k = exitQueue_[i];
        if (pairs_[k].knownA) DeliverToSide(pairs_, k, points_, true, Phase::Exit);
        if (pairs_[k].knownB) DeliverToSide(pairs_, k, points_, false, Phase::Exit);
    }
    exitQueue_.clear();
    flushingExits_ = false;
}
}  // namespace lf
