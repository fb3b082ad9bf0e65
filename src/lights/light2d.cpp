/*
 * Runs a 2D light whose shape is a mesh rebuilt only when something it depends on changes. Setters
 * do no building themselves: they store a value and raise dirty flags, which the late tick's
 * drawing step works off. Before that, the late tick collects the colliders in range and raises
 * the mesh flag when the light or its surroundings have changed. A rebuild also gathers the set of
 * objects the light hits, and the event pass compares it with the objects already in the light to
 * raise enter, stay and exit. Listeners and counters live in a registry shared by the world's
 * lights.
 */
#include "lights/light2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lights/light_registry.h"
#include "platform/game_object.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace lf {

namespace {

// The rotation between two orientations is treated as none when their dot product is this close
// to 1: the same rotation read back through the transform differs in the last bits.
constexpr float kSameRotationDot = 1.0f - 1e-6f;

float Length2(glm::vec3 v) { return glm::dot(v, v); }

// Gives null when the world has no renderer service, so callers must accept a light without a
// material.
std::shared_ptr<Material> LoadLightMaterial(World& world) {
    if (Renderer* r = world.GetService<Renderer>()) return r->LoadMaterial(Light2D::kDefaultMaterial);
    return nullptr;
}

}  // namespace

const char* LightTypeName(LightTypeSetting type) {
    switch (type) {
        case LightTypeSetting::Radial: return "Radial";
        case LightTypeSetting::Directional: return "Directional";
        case LightTypeSetting::Shadow: return "Shadow";
    }
    // Reached only by a value outside the enumerators.
    return "Radial";
}

LightRegistry& Light2D::lights() {
    // Looked up on first use and kept, so later calls cost only a null test.
    if (registry_ == nullptr) registry_ = &LightRegistry::Of(world());
    return *registry_;
}

// --- properties

void Light2D::SetLightType(LightTypeSetting v) {
    lightType = v;
    flagMeshUpdate = true;
}

void Light2D::SetLightRadius(float v) {
    lightRadius = std::max(v, kMinSize);
    flagMeshUpdate = true;
}

void Light2D::SetLightBeamSize(float v) {
    beamSize = std::max(v, kMinSize);
    // The beam's diagonal, used as the radius of the 3D collider query: size 3 and range 4 give 5.
    // Both beam setters must refresh it, or the query would work with the old size.
    directionalLightSphereSize = glm::length(glm::vec3(beamSize, beamRange, 0.0f));
    flagMeshUpdate = true;
}

void Light2D::SetLightBeamRange(float v) {
    beamRange = std::max(v, kMinSize);
    directionalLightSphereSize = glm::length(glm::vec3(beamSize, beamRange, 0.0f));
    flagMeshUpdate = true;
}

void Light2D::SetLightConeStart(float v) {
    coneStart = v;
    // The cone decides which directions the circle covers, so the reference circle has to be made
    // again before the mesh is built from it.
    flagCircleUpdate = true;
    flagMeshUpdate = true;
}

void Light2D::SetLightConeAngle(float v) {
    coneAngle = std::clamp(v, 0.0f, 360.0f);
    flagCircleUpdate = true;
    flagMeshUpdate = true;
}

void Light2D::SetLightColor(Color v) {
    lightColor = v;
    // A new colour leaves the shape alone, so no rays need casting again.
    flagColorUpdate = true;
}

void Light2D::SetLightDetail(int v) {
    // The ray count affects the circle, normals and colours as well as the mesh, so all four are
    // flagged together.
    lightDetail = v;
    flagNormalsUpdate = true;
    flagCircleUpdate = true;
    flagColorUpdate = true;
    flagMeshUpdate = true;
}

void Light2D::SetLightMaterial(std::shared_ptr<Material> v) {
    lightMaterial = std::move(v);
    flagMaterialUpdate = true;
}

void Light2D::SetShadowLayer(uint32_t v) {
    shadowLayer = v;
    flagMeshUpdate = true;
}

bool Light2D::IsVisible() const {
    const MeshRenderer* r = _renderer.get();
    return r != nullptr && r->isVisible();
}

glm::vec3 Light2D::DiectionalLightPivotPoint() const {
    switch (pivotPointType) {
        case PivotPointType::Center: return glm::vec3(0.0f);
        // Half the range down the local y axis: a range of 10 gives (0, -5, 0).
        case PivotPointType::End: return glm::vec3(0.0f, -beamRange / 2.0f, 0.0f);
        case PivotPointType::Custom: return pivotPoint;
    }
    return glm::vec3(0.0f);
}

void Light2D::SetDirectionalPivotPointType(PivotPointType v) {
    pivotPointType = v;
    flagMeshUpdate = true;
}

void Light2D::SetUVTiling(glm::vec2 v) {
    uvTiling = v;
    flagMeshUpdate = true;
}

void Light2D::SetUVOffset(glm::vec2 v) {
    uvOffset = v;
    flagMeshUpdate = true;
}

void Light2D::SetIsShadowEmitter(bool v) {
    lightType = v ? LightTypeSetting::Shadow : LightTypeSetting::Radial;
    flagMeshUpdate = true;
}

int Light2D::TotalLightsRendered(World& world) { return LightRegistry::Of(world).totalLightsRendered; }
int Light2D::TotalLightsUpdated(World& world) { return LightRegistry::Of(world).totalLightsUpdated; }

// --- operations

Light2D* Light2D::Create(World& world, glm::vec3 _position, Color _lightColor, float _lightRadius,
                         int _lightConeAngle, LightDetailSetting _lightDetail, bool _useEvents,
                         LightTypeSetting _lightType) {
    return Create(world, _position, LoadLightMaterial(world), _lightColor, _lightRadius,
                  _lightConeAngle, _lightDetail, _useEvents, _lightType);
}

Light2D* Light2D::Create(World& world, glm::vec3 _position, std::shared_ptr<Material> _lightMaterial,
                         Color _lightColor, float _lightRadius, int _lightConeAngle,
                         LightDetailSetting _lightDetail, bool _useEvents,
                         LightTypeSetting _lightType) {
    GameObject& go = world.CreateObject(std::string("New 2D-") + LightTypeName(_lightType));
    go.transform().SetPosition(_position);
    // Outside a build the light is created and activated here, with the default settings.
    Light2D& light = go.AddComponent<Light2D>();
    light.SetLightMaterial(std::move(_lightMaterial));
    light.SetLightColor(_lightColor);
    light.SetLightDetail(_lightDetail);
    // A directional light reads the same two arguments differently: the radius is its beam size
    // and the cone angle its beam range.
    if (_lightType == LightTypeSetting::Directional) {
        light.SetLightBeamSize(_lightRadius);
        light.SetLightBeamRange(static_cast<float>(_lightConeAngle));
    } else {
        light.SetLightRadius(_lightRadius);
        light.SetLightConeAngle(static_cast<float>(_lightConeAngle));
    }
    light.shadowLayer = kAllLayers;
    light.useEvents = _useEvents;
    // Set after the sizes, directly on the field, so the mesh flag is raised by hand on the next
    // line.
    light.lightType = _lightType;
    light.flagMeshUpdate = true;
    return &light;
}

void Light2D::LookAt(const GameObject& _target) { LookAt(_target.transform().position()); }
void Light2D::LookAt(const Transform& _target) { LookAt(_target.position()); }

void Light2D::LookAt(glm::vec3 _target) {
    Transform& t = transform();
    const glm::vec3 away = t.position() - _target;
    // Normalizing a zero vector would give NaNs and spoil the rotation, so the light keeps the one
    // it has.
    if (glm::dot(away, away) == 0.0f) return;  // no direction to turn to
    const glm::vec3 f = glm::normalize(away);
    // Local +y: the part of world +z perpendicular to the direction (world +y when the direction
    // is along z and +z has no such part).
    glm::vec3 u = glm::vec3(0, 0, 1) - f * f.z;
    if (glm::dot(u, u) < 1e-12f) u = glm::vec3(0, 1, 0) - f * f.y;
    u = glm::normalize(u);
    // With u and f perpendicular unit vectors this completes a right-handed set, which the
    // conversion to a quaternion needs.
    const glm::vec3 r = glm::cross(u, f);
    const glm::quat l = glm::quat_cast(glm::mat3(r, u, f));
    // The fixed correction stands on the right, so it is applied first, in the light's own axes,
    // before the turn towards the target.
    t.SetRotation(glm::normalize(l * lookAtRotation));
}

bool Light2D::ToggleLight(bool /*_updateMesh*/) {
    // Only the flag changes here; the renderer follows at the next late tick. The result is the
    // new state.
    lightEnabled = !lightEnabled;
    return lightEnabled;
}

void Light2D::FlagMeshupdate() {
    flagNormalsUpdate = true;
    flagMaterialUpdate = true;
    flagCircleUpdate = true;
    flagColorUpdate = true;
    flagMeshUpdate = true;
    flagUVUpdate = true;
}

void Light2D::UpdateConeMinMax() {
    coneRangeMin = 0.0f;
    coneRangeMax = 360.0f;
    if (coneAngle != 360.0f) {
        // The opening is centred on 180 degrees: a cone of 90 runs from 135 to 225.
        coneRangeMin = (360.0f - coneAngle) * 0.5f;
        coneRangeMax = coneAngle * 0.5f + 180.0f;
    }
}

// --- lifecycle

void Light2D::OnCreate() {
    // S turns +z onto +x (a quarter turn about +y); E lays the light's plane out for LookAt.
    const glm::quat s = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const float ez = lightType == LightTypeSetting::Directional ? 90.0f : 0.0f;
    const glm::quat e = Transform::QuatFromEuler(glm::vec3(-90.0f, 0.0f, ez));
    lookAtRotation = s * e;
    LightRegistry& reg = lights();
    reg.totalLightsRendered = 0;
    reg.totalLightsUpdated = 0;
    kColliderCount = 0.0f;
}

void Light2D::OnActivate() {
    lightEnabled = true;
    // Worked out here too, so the query radius is right even if neither beam setter has been
    // called.
    directionalLightSphereSize = glm::length(glm::vec3(beamSize, beamRange, 0.0f));
    GameObject& go = gameObject();
    MeshFilter* filter = go.GetComponent<MeshFilter>();
    // A filter or renderer already on the object is reused; one is added only where it is missing.
    if (filter == nullptr) filter = &go.AddComponent<MeshFilter>();
    _filter = filter;
    MeshRenderer* renderer = go.GetComponent<MeshRenderer>();
    if (renderer == nullptr) renderer = &go.AddComponent<MeshRenderer>();
    _renderer = renderer;
}

void Light2D::OnTick() {
    LightRegistry& reg = lights();
    // The counters are shared, so each light may zero them here; the late ticks then add up over
    // the lights drawn.
    reg.totalLightsRendered = 0;
    reg.totalLightsUpdated = 0;
}

void Light2D::OnLateTick() {
    MeshRenderer* renderer = _renderer.get();
    if (renderer == nullptr) return;
    renderer->SetEnabled(lightEnabled);
    CollectColliders();

    Transform& t = transform();
    // With no collider in range there is nothing to cut the shape, so moving or turning the light
    // needs no rebuild. The first collider to arrive changes the count, which raises the flag
    // further down.
    if (objs.totalColliders >= 1) {
        flagObjsInRange = true;
        const glm::vec3 position = t.position();
        const float p = Length2(position);
        const glm::quat rotation = t.rotation();
        // The absolute value is needed because a quaternion and its negative are the same
        // rotation. The limit amounts to a turn of about 0.16 degrees. The stored rotation is
        // replaced only when a rebuild is flagged, so a slow turn adds up until it passes the
        // limit.
        const bool turned = std::abs(glm::dot(rotation, kRotation)) < kSameRotationDot;
        if (turned || p != kPosition) {
            kPosition = p;
            kRotation = rotation;
            flagMeshUpdate = true;
        }
    }
    // Compared before the new count is stored. A fall to zero counts as well, so the shape is
    // rebuilt when the last collider leaves.
    if (kColliderCount != static_cast<float>(objs.totalColliders)) flagMeshUpdate = true;
    kColliderCount = static_cast<float>(objs.totalColliders);

    size_t index = 0;
    // One running index covers both lists, 3D colliders first. It stays in range because the
    // collecting step has sized the signatures to the total of the two.
    auto check = [&](Component* collider, bool flat) {
        const Transform& ct = collider->transform();
        glm::vec3 scale = ct.localScale;
        // Scale along z does not count for a 2D collider.
        if (flat) scale.z = 0.0f;
        const float signature = Length2(ct.position()) + Length2(ct.eulerAngles()) + Length2(scale);
        if (signature != kColliderDistances[index]) {
            kColliderDistances[index] = signature;
            flagMeshUpdate = true;
        }
        ++index;
    };
    for (Component* c : objs._3DColliders) check(c, false);
    for (Component* c : objs._2DColliders) check(c, true);

    // In play a static light draws up to frame 4 and then keeps its last mesh. Its beam events
    // stop too, since they are raised from the drawing step.
    const bool frozen = InPlay() && isStatic_ && world().clock.frameCount() > 4;
    if (!frozen) Draw();
}

void Light2D::OnDeactivate() {
    lightEnabled = false;
    // Run by hand with the light switched off, so that the renderer is disabled now and not left
    // showing the last mesh.
    OnLateTick();
}

void Light2D::OnDestroyed() {
    if (InPlay() && useEvents) {
        // Exits in entry order; the list is emptied first so that a listener that looks at the
        // light sees it already empty.
        std::vector<Ref<GameObject>> leaving;
        // Swapping leaves the member empty before the first listener is called.
        leaving.swap(identifiedObjects);
        for (const Ref<GameObject>& o : leaving)
            if (GameObject* obj = o.get()) lights().onBeamExit.Invoke(this, obj);
    }
    // Needed when the block above was skipped, out of play or without events.
    identifiedObjects.clear();
    // The mesh goes with the last holder of it; the renderer and filter go with the light unless
    // the whole object is going anyway.
    if (!gameObject().destroyPending()) {
        if (MeshRenderer* r = _renderer.get()) world().Destroy(r);
        if (MeshFilter* f = _filter.get()) world().Destroy(f);
    }
    if (MeshFilter* f = _filter.get()) f->mesh.reset();
    _mesh.reset();
    _renderer.Reset();
    _filter.Reset();
}

// --- the late tick's steps

void Light2D::CollectColliders() {
    LightQueries& q = lights().queries();
    objs._3DColliders.clear();
    objs._2DColliders.clear();
    const glm::vec3 position = transform().position();
    if (lightType == LightTypeSetting::Directional) {
        const glm::vec3 center = DiectionalLightPivotPoint() + position;
        q.OverlapSphere(center, directionalLightSphereSize, shadowLayer, objs._3DColliders);
        glm::vec3 e(0.0f);
        if (const MeshRenderer* r = _renderer.get()) e = r->bounds().extents;
        q.OverlapArea(glm::vec2(position - e), glm::vec2(position + e), shadowLayer, objs._2DColliders);
    } else {
        const float r = lightRadius;
        q.OverlapSphere(position, r, shadowLayer, objs._3DColliders);
        // The 2D query takes a square around the light: radius 5 at the origin spans (-5, 5) to
        // (5, -5). Colliders near its corners count although they lie outside the circle.
        q.OverlapArea(glm::vec2(position.x - r, position.y + r), glm::vec2(position.x + r, position.y - r),
                      shadowLayer, objs._2DColliders);
    }
    objs.totalColliders = static_cast<int>(objs._3DColliders.size() + objs._2DColliders.size());
    // As much room as the queries' lists, which take every collider at once: a crowd reaching a
    // new high in range then costs no allocation here either.
    kColliderDistances.reserve(objs._3DColliders.capacity() + objs._2DColliders.capacity());
    // With a new count the old signatures no longer line up with the lists, so they start over
    // from 0. With the same count they must be kept, or the late tick would have nothing to
    // compare with.
    if (static_cast<size_t>(objs.totalColliders) != kColliderDistances.size())
        kColliderDistances.assign(static_cast<size_t>(objs.totalColliders), 0.0f);
}

void Light2D::Draw() {
    LightRegistry& reg = lights();
    // The first draw skips the visibility test, since a light without a mesh has nothing to be
    // seen by. Later, a light out of view returns here with its flags still raised and catches up
    // once visible; it raises no beam events meanwhile.
    if (initialized && InPlay()) {
        if (!IsVisible()) return;
        reg.totalLightsRendered += 1;
    }
    if (!_mesh) CreateMeshObject();
    // Must come before the mesh, which is built on this circle.
    if (circleRef.empty() || flagCircleUpdate) UpdateCircleRef();
    if (flagMeshUpdate) {
        if (InPlay() && useEvents) {
            // Emptied only for a rebuild, which records the hits anew. Without one the old set
            // still holds and the event pass uses it again.
            unidentifiedObjects.clear();
            hitSetFresh_ = true;
        }
        switch (lightType) {
            case LightTypeSetting::Shadow: UpdateRadialShadowMesh(); break;
            case LightTypeSetting::Directional: UpdateDirectionalMesh(); break;
            case LightTypeSetting::Radial: UpdateRadialMesh(); break;
        }
        reg.totalLightsUpdated += 1;
    }
    if (flagUVUpdate) UpdateRadialUVs();
    if (flagNormalsUpdate) UpdateNormals();
    if (flagColorUpdate) UpdateColors();
    if (flagMaterialUpdate) {
        // The default is loaded only when no material was set. The flag drops even if loading
        // gives null, so it is not tried again until the flag is raised.
        if (!lightMaterial) lightMaterial = LoadLightMaterial(world());
        if (MeshRenderer* r = _renderer.get()) r->material = lightMaterial;
        flagMaterialUpdate = false;
    }
    // Last, so that listeners are called when the mesh and the hit set are up to date.
    if (InPlay() && useEvents) BeamEventPass();
    initialized = true;
}

void Light2D::CreateMeshObject() {
    _mesh = std::make_shared<Mesh>();
    _mesh->name = "LightMesh_" + std::to_string(gameObject().id().slot);
}

// --- beam events

void Light2D::RegisterEventListener(LightEventListenerType _eventType, const Light2DEvent& _eventMethod) {
    // The world is taken from the receiver; an event without one is ignored here and needs the
    // overload that names the world.
    if (Component* r = _eventMethod.receiver()) RegisterEventListener(r->world(), _eventType, _eventMethod);
}

void Light2D::UnregisterEventListener(LightEventListenerType _eventType, const Light2DEvent& _eventMethod) {
    if (Component* r = _eventMethod.receiver()) UnregisterEventListener(r->world(), _eventType, _eventMethod);
}

void Light2D::RegisterEventListener(World& world, LightEventListenerType _eventType,
                                    const Light2DEvent& _eventMethod) {
    if (BeamEventList* list = LightRegistry::Of(world).List(_eventType)) list->Add(_eventMethod);
}

void Light2D::UnregisterEventListener(World& world, LightEventListenerType _eventType,
                                      const Light2DEvent& _eventMethod) {
    if (BeamEventList* list = LightRegistry::Of(world).List(_eventType)) list->Remove(_eventMethod);
}

void Light2D::RegisterEventListener(LightEventListenerType _eventType, const GameObject& about,
                                    const Light2DEvent& _eventMethod) {
    // The list gets the object along with the event, and removal must name the same object.
    if (Component* r = _eventMethod.receiver())
        if (BeamEventList* list = LightRegistry::Of(r->world()).List(_eventType)) list->Add(_eventMethod, about);
}

void Light2D::UnregisterEventListener(LightEventListenerType _eventType, const GameObject& about,
                                      const Light2DEvent& _eventMethod) {
    if (Component* r = _eventMethod.receiver())
        if (BeamEventList* list = LightRegistry::Of(r->world()).List(_eventType)) list->Remove(_eventMethod, about);
}

void Light2D::TriggerBeamEvent(LightEventListenerType eventType, GameObject* objectInLight) {
    BeamEventList* list = lights().List(eventType);
    // Calls the listeners directly and leaves the record of objects in the light untouched.
    if (list != nullptr && !list->empty()) list->Invoke(this, objectInLight);
}

void Light2D::RecordHit(GameObject* object) {
    if (!InPlay() || !useEvents || object == nullptr) return;
    // Many rays can hit one object, so it is kept once, at the place of its first hit. That order
    // is the order of the enter events.
    for (const Ref<GameObject>& o : unidentifiedObjects)
        if (o == object) return;
    unidentifiedObjects.emplace_back(object);
}

// Example: with A and B in the light and a new hit set of B and C, B gets a stay, C an enter and
// then A an exit, which leaves B and C recorded.
void Light2D::BeamEventPass() {
    LightRegistry& reg = lights();
    if (!hitSetFresh_) {
        // The same hit set as last pass: every live object in it stays, none leaves (objects freed
        // meanwhile leave without an event, as below).
        for (const Ref<GameObject>& o : unidentifiedObjects)
            if (GameObject* obj = o.get(); obj != nullptr && !reg.onBeamStay.empty()) reg.onBeamStay.Invoke(this, obj);
        std::erase_if(identifiedObjects, [](const Ref<GameObject>& o) { return o.get() == nullptr; });
        return;
    }
    hitSetFresh_ = false;
    auto identified = [this](const Ref<GameObject>& o) {
        return std::find(identifiedObjects.begin(), identifiedObjects.end(), o) != identifiedObjects.end();
    };
    // Enter and stay, in hit order. Objects freed since the rebuild are skipped.
    for (size_t i = 0; i < unidentifiedObjects.size(); ++i) {
        // Copied, and reached by index, so that a listener which makes the list grow does not
        // leave a dangling reference.
        const Ref<GameObject> o = unidentifiedObjects[i];
        GameObject* obj = o.get();
        if (obj == nullptr) continue;
        if (identified(o)) {
            if (!reg.onBeamStay.empty()) reg.onBeamStay.Invoke(this, obj);
        } else {
            // Recorded before the event, so a listener finds the object already among those in the
            // light.
            identifiedObjects.push_back(o);
            if (!reg.onBeamEnter.empty()) reg.onBeamEnter.Invoke(this, obj);
        }
    }
    // Exits, in entry order; freed objects leave without an event (there is nothing to name).
    for (size_t i = 0; i < identifiedObjects.size();) {
        const Ref<GameObject> o = identifiedObjects[i];
        const bool inHitSet = o.get() != nullptr &&
            std::find(unidentifiedObjects.begin(), unidentifiedObjects.end(), o) != unidentifiedObjects.end();
        if (inHitSet) {
            ++i;
            continue;
        }
        // Removed before the event for the same reason. The index stays put because the next entry
        // has moved into this place.
        identifiedObjects.erase(identifiedObjects.begin() + static_cast<std::ptrdiff_t>(i));
        if (GameObject* obj = o.get())
            if (!reg.onBeamExit.empty()) reg.onBeamExit.Invoke(this, obj);
    }
}

}  // namespace lf
