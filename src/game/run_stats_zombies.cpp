#include "game/run_stats_zombies.h"

#include <cmath>

#include "match/object_pooler_script.h"
#include "zombies/zombie.h"

namespace lf {

namespace {

// A zombie taking part in the fight: in play and not in its death effect (which stands still on
// every phone, for as long as each phone shows it).
const Zombie* Fighting(const Ref<GameObject>& pooled) {
    if (!pooled || !pooled->activeInHierarchy()) return nullptr;
    const Zombie* zombie = pooled->GetComponent<Zombie>();
    return zombie != nullptr && !zombie->dieing ? zombie : nullptr;
}

glm::vec2 Flat(const GameObject& o) {
    const glm::vec3 p = o.transform().position();
    return {p.x, p.z};
}

}  // namespace

void ZombieTrace::Begin(ObjectPoolerScript* pool) {
    pool_ = Ref<ObjectPoolerScript>(pool);
    slots_.clear();
    slots_.reserve(256);  // the largest pool a match grows to
    lastRow_ = -1;
}

void ZombieTrace::Frame(std::FILE* out, double wall, float hostTime, float ownTime) {
    ObjectPoolerScript* pool = pool_.get();
    if (pool == nullptr || hostTime < 0.0f) return;
    const std::vector<Ref<GameObject>>& pooled = pool->pooledObjects;
    if (slots_.size() < pooled.size()) slots_.resize(pooled.size());

    for (size_t i = 0; i < pooled.size(); ++i) {
        Slot& s = slots_[i];
        const bool shown = Fighting(pooled[i]) != nullptr;
        if (!shown) {
            if (s.shown) Close(out, i);
            s.shown = false;
            continue;
        }
        const glm::vec2 here = Flat(*pooled[i]);
        if (s.shown && glm::length(here - s.at) > kStillMetres) Close(out, i);
        if (!s.shown || glm::length(here - s.at) > kStillMetres) {
            s.at = here;
            s.fromHost = hostTime;
            s.fromOwn = ownTime;
        }
        s.shown = true;
        s.lastHost = hostTime;
        s.lastOwn = ownTime;
    }

    const int row = static_cast<int>(std::floor(hostTime / kEverySeconds));
    if (row == lastRow_) return;
    lastRow_ = row;
    std::fprintf(out, "zombies time=%.3f at=%.3f z=", wall, hostTime);
    bool first = true;
    for (size_t i = 0; i < pooled.size(); ++i) {
        if (Fighting(pooled[i]) == nullptr) continue;
        const glm::vec2 p = Flat(*pooled[i]);
        std::fprintf(out, "%s%zu:%.3f:%.3f", first ? "" : ",", i, p.x, p.y);
        first = false;
    }
    std::fputc('\n', out);
}

void ZombieTrace::End(std::FILE* out) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].shown) Close(out, i);
    slots_.clear();
    pool_ = Ref<ObjectPoolerScript>();
}

// Writes the stretch the zombie in `slot` stood still for, if it was long enough to matter.
void ZombieTrace::Close(std::FILE* out, size_t slot) {
    const Slot& s = slots_[slot];
    const float stood = s.lastOwn - s.fromOwn;
    if (stood < kMinStillSeconds) return;
    std::fprintf(out, "still slot=%zu from=%.3f to=%.3f stood=%.3f\n", slot, s.fromHost, s.lastHost, stood);
}

}  // namespace lf
