/*
 * Keeps a remembered set of objects inside the light's area and turns its changes into beam
 * events. OnStart looks up the light on the same object. Each tick then refills
 * unidentifiedObjects through CollectColliders and compares it with identifiedObjects, which lives
 * on between ticks: the first pass raises enter or stay, the second drops what has gone and raises
 * exit. Collection has to come first, since both passes read the fresh list.
 */
#include "lights/light2d_event_emitter.h"

#include <algorithm>

#include "lights/light_registry.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace lf {

void Light2D_EventEmitter::OnStart() { kLight = gameObject().GetComponent<Light2D>(); }

void Light2D_EventEmitter::OnTick() {
    Light2D* light = kLight.get();
    if (light == nullptr) return;  // no light on this object: nothing to raise events for
    unidentifiedObjects.clear();
    CollectColliders(*light);

    auto contains = [](const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    for (size_t i = 0; i < unidentifiedObjects.size(); ++i) {
        const Ref<GameObject> o = unidentifiedObjects[i];
        GameObject* obj = o.get();
        if (obj == nullptr) continue;
        if (contains(identifiedObjects, o)) {
            light->TriggerBeamEvent(LightEventListenerType::OnStay, obj);
        } else {
            identifiedObjects.push_back(o);
            light->TriggerBeamEvent(LightEventListenerType::OnEnter, obj);
        }
    }
    // No increment after an erase: the next entry slides into slot i and must be checked too.
    for (size_t i = 0; i < identifiedObjects.size();) {
        // A copy, because the erase below overwrites slot i while the exit event still needs the
        // object.
        const Ref<GameObject> o = identifiedObjects[i];
        if (o.get() != nullptr && contains(unidentifiedObjects, o)) {
            ++i;
            continue;
        }
        identifiedObjects.erase(identifiedObjects.begin() + static_cast<std::ptrdiff_t>(i));
        // An object destroyed since it was listed is forgotten without an exit event, as there is
        // nothing left to hand to the listeners.
        if (GameObject* obj = o.get()) light->TriggerBeamEvent(LightEventListenerType::OnExit, obj);
    }
}

void Light2D_EventEmitter::CollectColliders(Light2D& light) {
    LightQueries& q = LightRegistry::Of(world()).queries();
    objs._3DColliders.clear();
    objs._2DColliders.clear();
    const Transform& t = transform();
    const glm::vec3 position = t.position();
    if (light.lightType == LightTypeSetting::Directional) {
        const glm::vec3 pv = light.DiectionalLightPivotPoint();
        q.OverlapSphere(pv + position, light.directionalLightSphereSize, light.shadowLayer, objs._3DColliders);
        const float w = light.beamSize;
        const float h = light.beamRange;
        const glm::vec3 a = t.TransformPoint(pv + glm::vec3(-w, h, 0.0f));
        const glm::vec3 b = t.TransformPoint(pv + glm::vec3(w, -h, 0.0f));
        q.OverlapArea(glm::vec2(a), glm::vec2(b), eventLayer, objs._2DColliders);
    } else {
        const float r = light.lightRadius;
        q.OverlapSphere(position, r, eventLayer, objs._3DColliders);
        // With the light at (5, 1) and r = 2 the corners are (3, 3) and (7, -1). They follow the
        // world axes, so turning the light does not turn this square.
        q.OverlapArea(glm::vec2(position.x - r, position.y + r), glm::vec2(position.x + r, position.y - r),
                      eventLayer, objs._2DColliders);
    }
    objs.totalColliders = static_cast<int>(objs._3DColliders.size() + objs._2DColliders.size());
    if (objs.totalColliders > 0) {
        // An object with several colliders is listed once per collider; its second entry in the
        // pass of its entry already raises a stay event.
        for (Component* c : objs._3DColliders) unidentifiedObjects.emplace_back(&c->gameObject());
        for (Component* c : objs._2DColliders) unidentifiedObjects.emplace_back(&c->gameObject());
    }
}

}  // namespace lf
