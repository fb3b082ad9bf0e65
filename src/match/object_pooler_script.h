#pragma once
// A pool of reusable scene objects made from one template when the scene loads. Objects leave
// play by deactivating themselves, which makes them free again; nothing is handed back by hand.

#include <string>
#include <vector>

#include "platform/world.h"

namespace lf {

class ObjectPoolerScript : public Behaviour {
public:
    // Scene values.
    std::string pooledObject;  // name of the object template the pool holds
    int pooledAmount = 0;      // objects made when the scene loads
    bool willGrow = false;     // make a new object when none is free instead of failing
    bool unParent = false;     // only objects without a parent count as free
    bool disableNew = false;   // an object made on demand is handed out inactive

    // Every object the pool has made, in the order made. Entries are never removed; an entry
    // reads null once its object has been destroyed (the scene is going away).
    std::vector<Ref<GameObject>> pooledObjects;

    // The earliest-made free object, a new one when the pool may grow, or nullptr (with the log
    // line "WHAT") when none is free. A missing template yields nullptr without a log line: it was
    // reported once at set-up.
    GameObject* getPooledObject();

    // Makes inactive objects until the pool holds `count`, whether or not it may grow: a LAN
    // client's pool keeping up with the host's, whose objects are named by their place in the list.
    void GrowTo(size_t count);

    // Whether the template named by `pooledObject` existed at set-up.
    bool templateFound() const { return templateFound_; }

    void OnCreate() override;

private:
    GameObject* MakeObject();
    bool templateFound_ = false;
};

}  // namespace lf
