/*
 * Turns the host's zombie pool into what one tick sends: a row for each slot in play and a death
 * row for each life that ended since the last tick. The census keeps, per slot, what it last
 * reported, and finds deaths by comparing that with the zombie now, so Bind must come before Take
 * and each Take moves the baseline on. The second class keeps recent deaths for a few ticks so
 * that they can be repeated.
 */
#include "net/zombie_sync_host.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "match/object_pooler_script.h"
#include "zombies/zombie.h"

namespace lf {

bool ZombieCensus::bound() const { return pool_.get() != nullptr; }

void ZombieCensus::Bind(ObjectPoolerScript& pool) {
    pool_ = &pool;
    sent_.clear();
    Follow();
}

size_t ZombieCensus::slots() const { return sent_.size(); }

// Only adds slots: known ones keep their state and index, which names the zombie on the wire. Pool
// objects beyond kMaxSlots are left out.
void ZombieCensus::Follow() {
    const ObjectPoolerScript* pool = pool_.get();
    if (pool == nullptr || pool->pooledObjects.size() <= sent_.size()) return;
    const size_t from = sent_.size();
    sent_.resize(std::min<size_t>(pool->pooledObjects.size(), zombie_wire::kMaxSlots));
    for (size_t i = from; i < sent_.size(); ++i)
        if (GameObject* o = pool->pooledObjects[i].get()) sent_[i].zombie = o->GetComponent<Zombie>();
}

float ZombieCensus::YawOf(const Zombie& zombie) {
    // Degrees about the vertical axis from +z towards +x: forward (0, 0, 1) gives 0, (1, 0, 0)
    // gives 90.
    const glm::vec3 forward = zombie.transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

void ZombieCensus::Take(float now, std::vector<zombie_wire::Row>& rows, std::vector<zombie_wire::DeathRow>& deaths) {
    rows.clear();
    deaths.clear();
    Follow();
    rows.reserve(sent_.size());
    deaths.reserve(sent_.size());
    for (size_t slot = 0; slot < sent_.size(); ++slot) {
        Sent& s = sent_[slot];
        const Zombie* z = s.zombie.get();
        const glm::vec3 p = z != nullptr ? z->transform().position() : glm::vec3(0.0f);
        // A zombie with no sound place (never seen on this phone) is shown nowhere, as if it had left play.
        const bool alive = z != nullptr && z->gameObject().activeInHierarchy() && z->spawned && !z->dieing &&
                           std::isfinite(p.x) && std::isfinite(p.z);
        const uint32_t life = z != nullptr ? z->lives() : 0;
        // A changed life number catches a zombie that died and came back between two ticks; the
        // slot then gives both a death and a row, with the same time.
        if (s.alive && (!alive || life != s.life)) {
            // The life the clients show has ended: how, if the zombie still says so.
            zombie_wire::DeathRow& d = deaths.emplace_back();
            d.slot = static_cast<uint32_t>(slot);
            d.time = now;
            // The last reported place stands unless the zombie's own record is of this very life.
            d.position = s.position;
            if (z != nullptr && z->lastDeath().life == s.life) {
                const Zombie::Death& death = z->lastDeath();
                d.position = {death.position.x, death.position.z};
                d.fatal = death.fatal;
                d.damage = death.damage;
            }
        }
        s.alive = alive;
        if (!alive) continue;
        s.life = life;
        s.position = {p.x, p.z};
        zombie_wire::Row& row = rows.emplace_back();
        row.slot = static_cast<uint32_t>(slot);
        row.position = s.position;
        row.yaw = YawOf(*z);
        row.looks = z->Looks(now);
        // The damage total goes with the rows whose hits are new: the numbers it makes show then.
        row.looks.damageKnown = row.looks.hits != s.hits;
        s.hits = row.looks.hits;
    }
}

void RecentLeaves::Reserve(size_t slots) {
    const size_t most = slots * zombie_wire::kEchoTicks;  // a slot leaves play at most once a tick
    if (entries_.capacity() < most) entries_.reserve(most);
    if (view_.capacity() < most) view_.reserve(most);
}

void RecentLeaves::Tick(std::span<const zombie_wire::DeathRow> deaths) {
    ++tick_;
    // A death added at tick 10 stays through tick 10 + kEchoTicks - 1.
    const auto told = [&](const Entry& e) { return tick_ - e.tick >= zombie_wire::kEchoTicks; };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), told), entries_.end());
    for (const zombie_wire::DeathRow& d : deaths) entries_.push_back(Entry{d, tick_});
    // Erasing keeps the order, so only new entries call for a sort.
    if (!deaths.empty())
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.death.slot != b.death.slot ? a.death.slot < b.death.slot : a.death.time < b.death.time;
        });
    view_.clear();
    for (const Entry& e : entries_) view_.push_back(e.death);
}

}  // namespace lf
