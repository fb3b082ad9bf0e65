#pragma once
// The host's side of the shared zombies: reads its zombie pool, slot by slot (a zombie's place in
// the pool's list is its name on every phone), into the rows of a snapshot, and notices every
// zombie that left play since the last look, with how it ended (a player's blow shows the death
// effect; a time-out or a removal goes quietly). A slot reused within one look (the round
// controller takes the freed zombie again at once) is told apart by the zombie's lives.

#include <cstdint>
#include <span>
#include <vector>

#include "net/zombie_sync_wire.h"
#include "platform/object.h"

namespace lf {

class ObjectPoolerScript;
class Zombie;

class ZombieCensus {
public:
    void Bind(ObjectPoolerScript& pool);
    bool bound() const;
    size_t slots() const;

    // Every zombie in play now (`now`: host game time) into `rows`, in slot order, and every one
    // that left play since the last call into `deaths`. Both are cleared first; they allocate only
    // when the pool has grown beyond what they held.
    void Take(float now, std::vector<zombie_wire::Row>& rows, std::vector<zombie_wire::DeathRow>& deaths);

    // A zombie's facing about world Y in degrees (0 = +Z), as the rows carry it.
    static float YawOf(const Zombie& zombie);

private:
    struct Sent {
        Ref<Zombie> zombie;
        bool alive = false;
        uint32_t life = 0;
        glm::vec2 position{0.0f};
        uint8_t hits = 0;  // the hit counter of the last row
    };
    void Follow();  // takes up pool objects made since the last look

    Ref<ObjectPoolerScript> pool_;
    std::vector<Sent> sent_;
};

// The zombies that left play in the last zombie_wire::kEchoTicks ticks, in slot order (a slot's
// in time order), for the unreliable snapshots to repeat: a client then learns of a death within
// a tick or two under loss, while the reliable message that also tells it may wait on resends.
// Allocates only when the pool has grown beyond what it held.
class RecentLeaves {
public:
    void Reserve(size_t slots);
    // A new tick: forgets the leaves told kEchoTicks times and takes up this tick's.
    void Tick(std::span<const zombie_wire::DeathRow> deaths);
    std::span<const zombie_wire::DeathRow> leaves() const { return view_; }

private:
    struct Entry {
        zombie_wire::DeathRow death;
        uint32_t tick = 0;
    };
    std::vector<Entry> entries_;
    std::vector<zombie_wire::DeathRow> view_;
    uint32_t tick_ = 0;
};

}  // namespace lf
