#include "match/object_pooler_script.h"

#include <algorithm>

namespace lf {

void ObjectPoolerScript::OnCreate() {
    pooledObjects.clear();
    templateFound_ = world().templates.Has(pooledObject);
    if (!templateFound_) {
        world().log.Warning("Pool \"" + gameObject().name + "\": there is no object template named \"" +
                            pooledObject + "\"; the pool stays empty.");
        return;
    }
    pooledObjects.reserve(static_cast<size_t>(std::max(pooledAmount, 0)) + 8);
    for (int i = 0; i < pooledAmount; ++i) MakeObject();
}

// Every object is built inactive (no parent): its user configures it, then activates it.
GameObject* ObjectPoolerScript::MakeObject() {
    InstantiateDef def;
    def.active = false;
    GameObject* o = world().templates.Instantiate(pooledObject, def);
    if (o != nullptr) pooledObjects.emplace_back(o);
    return o;
}

void ObjectPoolerScript::GrowTo(size_t count) {
    while (templateFound_ && pooledObjects.size() < count)
        if (MakeObject() == nullptr) return;
}

GameObject* ObjectPoolerScript::getPooledObject() {
    for (const Ref<GameObject>& ref : pooledObjects) {
        GameObject* o = ref.get();
        if (o == nullptr || o->destroyPending()) continue;
        if (o->activeInHierarchy()) continue;
        if (unParent && o->parent() != nullptr) continue;
        return o;
    }
    if (!templateFound_) return nullptr;
    if (willGrow) {
        GameObject* o = MakeObject();
        if (o == nullptr) return nullptr;
        // Objects are built inactive so that no activation runs on an unconfigured object; one
        // made on demand is handed out active unless disableNew asks for it inactive.
        if (!disableNew) o->SetActive(true);
        return o;
    }
    world().log.Debug("WHAT");
    return nullptr;
}

}  // namespace lf
