#include "net/zombie_sync_client.h"

#include <algorithm>

#include "match/object_pooler_script.h"
#include "zombies/zombie.h"

namespace lf {

namespace {
glm::vec3 OnField(glm::vec2 p) { return {p.x, 0.0f, p.y}; }
}  // namespace

bool ZombieFollowers::bound() const { return pool_.get() != nullptr; }

void ZombieFollowers::Bind(ObjectPoolerScript& pool) {
    pool_ = &pool;
    tracks_.clear();
    if (!pool.pooledObjects.empty()) TrackOf(static_cast<uint32_t>(pool.pooledObjects.size() - 1));  // as it is
}

ZombieFollowers::Track* ZombieFollowers::TrackOf(uint32_t slot) {
    if (slot >= zombie_wire::kMaxSlots) return nullptr;
    if (slot < tracks_.size()) return &tracks_[slot];
    ObjectPoolerScript* pool = pool_.get();
    if (pool == nullptr) return nullptr;
    // The host's pool has grown: this one grows alike, so that slots keep naming the same zombie.
    pool->GrowTo(static_cast<size_t>(slot) + 1);
    const size_t from = tracks_.size();
    tracks_.resize(std::min<size_t>(pool->pooledObjects.size(), zombie_wire::kMaxSlots));
    for (size_t i = from; i < tracks_.size(); ++i)
        if (GameObject* o = pool->pooledObjects[i].get()) tracks_[i].zombie = o->GetComponent<Zombie>();
    return slot < tracks_.size() ? &tracks_[slot] : nullptr;
}

size_t ZombieFollowers::inPlay() const {
    size_t n = 0;
    for (const Track& t : tracks_)
        if (const Zombie* z = t.zombie.get(); z != nullptr && z->gameObject().activeSelf()) ++n;
    return n;
}

size_t ZombieFollowers::TakePart(const zombie_wire::PartHeader& header, std::span<const zombie_wire::Row> rows,
                                 std::span<const zombie_wire::DeathRow> leaves) {
    // The leaves first: a row at or after a death's time is then the slot's next life.
    const size_t told = TakeDeaths(leaves);
    newestTime_ = std::max(newestTime_, header.time);
    for (const zombie_wire::Row& row : rows) {
        Track* t = TrackOf(row.slot);
        // A zombie that left play is in no row of its tick: a row at or after the death's time
        // is the slot's next life, one before it the life that ended.
        if (t == nullptr || header.time < t->goneTime) continue;
        if (t->count > 0 && header.time <= t->at(0).time) continue;  // late or twice
        t->newest = t->count == 0 ? 0 : (t->newest + 1) % kRing;
        t->count = std::min(t->count + 1, kRing);
        t->ring[t->newest] = Sample{header.time, row.position, row.yaw, row.looks};
    }
    return told;
}

size_t ZombieFollowers::TakeDeaths(std::span<const zombie_wire::DeathRow> deaths) {
    size_t told = 0;
    for (const zombie_wire::DeathRow& d : deaths) {
        if (d.slot >= tracks_.size()) continue;  // a zombie this phone never had
        Track& t = tracks_[d.slot];
        if (d.time <= t.goneTime) continue;  // heard of already (or an older life's)
        t.goneTime = d.time;
        t.deathPending = true;
        t.fatal = d.fatal;
        t.damage = d.damage;
        t.deathPosition = d.position;
        ++told;
    }
    return told;
}

void ZombieFollowers::DropBefore(Track& t, float time) {
    size_t keep = 0;
    while (keep < t.count && t.at(keep).time >= time) ++keep;
    t.count = keep;
}

void ZombieFollowers::Show(float dt) {
    if (newestTime_ == kNever) return;  // nothing heard yet
    const float now = clock_.Advance(dt, newestTime_, newestTime_ + kMaxExtrapolation);
    for (Track& t : tracks_) ShowTrack(t, now);
}

void ZombieFollowers::ShowTrack(Track& t, float now) {
    Zombie* z = t.zombie.get();
    if (z == nullptr) return;
    if (t.deathPending && now >= t.goneTime) {
        t.deathPending = false;
        DropBefore(t, t.goneTime);
        z->EndFollowing(OnField(t.deathPosition), t.fatal, t.damage);
    }
    if (t.count == 0) return;

    // The samples around the shown time, of the life on show (a pending death closes it).
    const Sample* earlier = nullptr;
    const Sample* later = nullptr;
    const Sample* beforeEarlier = nullptr;
    for (size_t i = 0; i < t.count; ++i) {
        const Sample& s = t.at(i);
        if (t.deathPending && s.time >= t.goneTime) continue;  // the next life's
        if (s.time <= now) {
            earlier = &s;
            if (i + 1 < t.count) beforeEarlier = &t.at(i + 1);
            break;
        }
        later = &s;
    }
    if (earlier == nullptr && later == nullptr) return;
    if (!z->gameObject().activeSelf()) {
        if (earlier == nullptr) return;  // its life has not begun at the shown time
        z->FollowHost(OnField(earlier->position), earlier->yaw, earlier->looks);
        if (!z->gameObject().activeSelf()) return;
    }

    if (earlier == nullptr) {  // shown before its first sample: it stands there
        z->ShowHost(OnField(later->position), later->yaw, later->looks);
        return;
    }
    glm::vec2 p = earlier->position;
    float yaw = earlier->yaw;
    if (later != nullptr) {
        const float span = later->time - earlier->time;
        const float a = span > 0.0f ? std::clamp((now - earlier->time) / span, 0.0f, 1.0f) : 1.0f;
        p = glm::mix(earlier->position, later->position, a);
        yaw += TurnBetween(earlier->yaw, later->yaw) * a;
    } else if (beforeEarlier != nullptr) {
        // Late: on along its last velocity for a moment, then it stands.
        const float span = earlier->time - beforeEarlier->time;
        if (span > 1.0e-4f && span < 0.5f) {
            const glm::vec2 v = (earlier->position - beforeEarlier->position) / span;
            p += v * std::min(now - earlier->time, kMaxExtrapolation);
        }
    }
    z->ShowHost(OnField(p), yaw, earlier->looks);
}

}  // namespace lf
