/*
 * Hands out slots for objects and reuses freed ones, last freed first; a slot's generation tells
 * its present object from earlier ones.
 */
#include "platform/object.h"

namespace lf {

Registry::Id Registry::Add(Object* object) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.push_back({});
    }
    entries_[slot].object = object;
    return {slot, entries_[slot].generation};
}

void Registry::Remove(Id id) {
    // A repeated Remove stops here, so no slot is freed twice.
    if (id.slot >= entries_.size() || entries_[id.slot].generation != id.generation) return;
    Entry& e = entries_[id.slot];
    e.object = nullptr;
    ++e.generation;  // every handle to the old object now reads as missing
    free_.push_back(id.slot);
}

}  // namespace lf
