#pragma once
// Light2D: turns its scene object into a flat light with hard shadows.
//
// The light owns one mesh in its local XY plane (facing local -z), drawn by a MeshRenderer on the
// same object with a light material ("RadialLight" by default), which the renderer adds into the
// light map. Wherever a ray from the light meets a collider on `shadowLayer`, the lit area stops.
// Three kinds: Radial (a square fan around the origin, optionally narrowed to a cone), Directional
// (a rectangular beam of parallel rays along local -y) and Shadow (a mesh covering only the
// shadows behind obstacles). The same rays tell which objects are in the beam: beam events.
//
// Work per frame is driven by dirty flags. The late tick finds the colliders in range, compares
// the light's pose (only while colliders are in range), the collider count and one signature per
// collider with the previous frame, and rebuilds the mesh only when one changed and the light is
// visible. A light marked static is frozen after frame 4. See docs/design/lights.md.
//
// Settings are public fields (scene data, set by builders before activation); the properties set
// them with their clamps and dirty flags at run time. The working state below them is public for
// the statistics display and tests; nothing else writes it.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "lights/light_events.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/object.h"

namespace lf {

class GameObject;
class Transform;
class World;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Material;
class LightRegistry;

enum class LightTypeSetting : int { Radial = 0, Directional = 1, Shadow = 2 };
// Where a Directional beam sits relative to the light's origin.
enum class PivotPointType : int { Center = 0, End = 1, Custom = 2 };
// Ray counts: the value, not the name, is the count used.
enum class LightDetailSetting : int {
    Rays_16 = 16, Rays_32 = 32, Rays_50 = 48, Rays_100 = 96, Rays_200 = 192, Rays_300 = 288,
    Rays_400 = 384, Rays_500 = 480, Rays_600 = 576, Rays_700 = 672, Rays_800 = 816,
    Rays_900 = 912, Rays_1000 = 1008, Rays_2000 = 2016, Rays_3000 = 3024, Rays_4000 = 4032,
    Rays_5000 = 5040,
};
const char* LightTypeName(LightTypeSetting type);

// The colliders found in range by the last collection (3D first, then 2D). The pointers are the
// collider components; valid until the end of the frame.
struct ColliderObjects {
    int totalColliders = 0;
    std::vector<Component*> _3DColliders;
    std::vector<Component*> _2DColliders;
};

class Light2D : public Behaviour {
public:
    static constexpr float kMinSize = 0.001f;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr const char* kDefaultMaterial = "RadialLight";

    // --- settings (scene data)
    LightTypeSetting lightType = LightTypeSetting::Radial;
    float lightRadius = 1.0f;   // Radial/Shadow: half side of the lit square, length of every ray
    float coneStart = 0.0f;     // degrees: turn of the outline about local z
    float coneAngle = 360.0f;   // degrees: width of the lit cone; 360 is a full light
    Color lightColor{0.8f, 1.0f, 1.0f, 0.0f};
    int lightDetail = static_cast<int>(LightDetailSetting::Rays_300);
    std::shared_ptr<Material> lightMaterial;  // empty: "RadialLight" is loaded
    uint32_t shadowLayer = kAllLayers;
    bool useEvents = false;
    bool lightEnabled = true;
    float beamSize = 25.0f;   // Directional: width
    float beamRange = 10.0f;  // Directional: length of the beam and of every ray
    glm::vec2 uvTiling{1.0f, 1.0f};
    glm::vec2 uvOffset{0.0f, 0.0f};
    glm::vec3 pivotPoint{0.0f};  // Directional, with PivotPointType::Custom
    PivotPointType pivotPointType = PivotPointType::Center;
    bool ignoreOptimizations = false;  // stored with the light; nothing reads it
    bool EDITOR_SHOW_BOUNDS = true;    // display options of a scene editor; unused in play
    bool EDITOR_SHOW_MESH = false;

    // --- properties
    LightTypeSetting LightType() const { return lightType; }
    void SetLightType(LightTypeSetting v);
    float LightRadius() const { return lightRadius; }
    void SetLightRadius(float v);
    float LightBeamSize() const { return beamSize; }
    void SetLightBeamSize(float v);
    float LightBeamRange() const { return beamRange; }
    void SetLightBeamRange(float v);
    float LightConeStart() const { return coneStart; }
    void SetLightConeStart(float v);
    float SweepStart() const { return coneStart; }
    void SetSweepStart(float v) { SetLightConeStart(v); }
    float LightConeAngle() const { return coneAngle; }
    void SetLightConeAngle(float v);
    float SweepSize() const { return coneAngle; }
    void SetSweepSize(float v) { SetLightConeAngle(v); }
    Color LightColor() const { return lightColor; }
    void SetLightColor(Color v);
    int LightDetail() const { return lightDetail; }
    void SetLightDetail(int v);
    void SetLightDetail(LightDetailSetting v) { SetLightDetail(static_cast<int>(v)); }
    const std::shared_ptr<Material>& LightMaterial() const { return lightMaterial; }
    void SetLightMaterial(std::shared_ptr<Material> v);
    uint32_t ShadowLayer() const { return shadowLayer; }
    void SetShadowLayer(uint32_t v);
    bool EnableEvents() const { return useEvents; }
    void SetEnableEvents(bool v) { useEvents = v; }
    bool LightEnabled() const { return lightEnabled; }
    void SetLightEnabled(bool v) { lightEnabled = v; }  // the renderer follows at the late tick
    // The renderer exists and a camera saw it in the last drawn frame.
    bool IsVisible() const;
    // The static mark: a static light is built in the first four frames and then frozen.
    bool IsStatic() const { return isStatic_; }
    void SetIsStatic(bool v) { isStatic_ = v; }
    glm::vec3 DiectionalLightPivotPoint() const;
    void SetDiectionalLightPivotPoint(glm::vec3 v) { pivotPoint = v; }  // sets no flag
    PivotPointType DirectionalPivotPointType() const { return pivotPointType; }
    void SetDirectionalPivotPointType(PivotPointType v);
    glm::vec2 UVTiling() const { return uvTiling; }
    void SetUVTiling(glm::vec2 v);
    glm::vec2 UVOffset() const { return uvOffset; }
    void SetUVOffset(glm::vec2 v);
    bool IsShadowEmitter() const { return lightType == LightTypeSetting::Shadow; }
    void SetIsShadowEmitter(bool v);
    bool allowHideInsideColliders() const { return false; }
    void SetAllowHideInsideColliders(bool) {}
    float DirectionalLightSphereSize() const { return directionalLightSphereSize; }

    // Per-frame counters of the lights of `world`.
    static int TotalLightsRendered(World& world);
    static int TotalLightsUpdated(World& world);

    // --- operations
    // A new light at `_position`, drawn with the material "RadialLight". For a Directional light
    // `_lightRadius` is the beam's width and `_lightConeAngle` its length.
    static Light2D* Create(World& world, glm::vec3 _position, Color _lightColor, float _lightRadius,
                           int _lightConeAngle, LightDetailSetting _lightDetail, bool _useEvents,
                           LightTypeSetting _lightType);
    static Light2D* Create(World& world, glm::vec3 _position, std::shared_ptr<Material> _lightMaterial,
                           Color _lightColor, float _lightRadius, int _lightConeAngle,
                           LightDetailSetting _lightDetail, bool _useEvents,
                           LightTypeSetting _lightType);

    // Turns the light towards the target: the centre of a Radial cone (local +x), or the rays of
    // a Directional light made as Directional (local -y), point at it. Sets no flag.
    void LookAt(const GameObject& _target);
    void LookAt(const Transform& _target);
    void LookAt(glm::vec3 _target);

    // Inverts `lightEnabled` and returns the new value; the argument changes nothing.
    bool ToggleLight(bool _updateMesh);
    // Sets every dirty flag (normals, material, circle, colour, mesh, UV).
    void FlagMeshupdate();
    void UpdateConeMinMax();

    // Beam-event listeners, for every light of the receiver's world.
    static void RegisterEventListener(LightEventListenerType _eventType, const Light2DEvent& _eventMethod);
    static void UnregisterEventListener(LightEventListenerType _eventType, const Light2DEvent& _eventMethod);
    static void RegisterEventListener(World& world, LightEventListenerType _eventType,
                                      const Light2DEvent& _eventMethod);
    static void UnregisterEventListener(World& world, LightEventListenerType _eventType,
                                        const Light2DEvent& _eventMethod);
    // A listener of the events about `about` only (a zombie hearing the lights on itself), in
    // the receiver's world.
    static void RegisterEventListener(LightEventListenerType _eventType, const GameObject& about,
                                      const Light2DEvent& _eventMethod);
    static void UnregisterEventListener(LightEventListenerType _eventType, const GameObject& about,
                                        const Light2DEvent& _eventMethod);
    // Calls the listeners of `eventType` with (this light, `objectInLight`); ignores `useEvents`.
    void TriggerBeamEvent(LightEventListenerType eventType, GameObject* objectInLight);

    // --- steps of the late tick (public for tests and the benchmark)
    void CollectColliders();
    void Draw();
    void CreateMeshObject();

    // --- mesh builders
    void UpdateCircleRef();
    void UpdateRadialMesh();
    void UpdateRadialShadowMesh();
    void UpdateDirectionalMesh();
    void UpdateTriangles();
    void UpdateRadialUVs();
    void UpdateDirectionalUVs();
    void UpdateNormals();
    void UpdateColors();

    // --- lifecycle
    void OnCreate() override;
    void OnActivate() override;
    void OnTick() override;
    void OnLateTick() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    // --- working state (read-only outside the light)
    Ref<MeshRenderer> _renderer;
    Ref<MeshFilter> _filter;
    std::shared_ptr<Mesh> _mesh;
    glm::quat lookAtRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat kRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float kPosition = 0.0f;
    float coneRangeMin = 0.0f;
    float coneRangeMax = 360.0f;
    float kColliderCount = 0.0f;
    std::vector<float> kColliderDistances;
    static constexpr size_t kReservedColliders = 256;  // in range of one light, before any growth
    void ReserveForRays();
    std::array<glm::vec3, 3> prevPoints{};
    ColliderObjects objs;
    bool coneEdgeGenerated = false;
    std::vector<Ref<GameObject>> identifiedObjects;
    std::vector<Ref<GameObject>> unidentifiedObjects;
    std::vector<int> tris;
    std::vector<glm::vec3> verts;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<Color32> colors;
    std::vector<glm::vec2> circleRef;
    float directionalLightSphereSize = 0.0f;
    bool flagCircleUpdate = true;
    bool flagColorUpdate = true;
    bool flagMeshUpdate = true;
    bool flagUVUpdate = true;
    bool flagNormalsUpdate = true;
    bool flagMaterialUpdate = true;
    bool flagObjsInRange = false;
    bool initialized = false;

private:
    LightRegistry& lights();
    bool InPlay() const { return true; }  // the game has no scene-editing mode
    void RecordHit(GameObject* object);
    void BeamEventPass();
    // Ray i of the radial outline; the hit vertex in local space when it counts as a hit.
    bool CastRadialRay(int i, glm::vec3& hitVertex);
    void AppendRadialHit(int i, const glm::vec3& hitVertex, bool& prevHit);
    glm::vec3 OutlinePoint(int i) const;
    void RadialStraightLineTest();
    void FinishMesh(bool directional);
    void HandMeshToFilter();

    // The light's pose, read once per rebuild.
    struct Frame {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::mat4 toWorld{1.0f};
        glm::mat4 toLocal{1.0f};
        glm::mat3 turn{1.0f};      // world direction of a local direction
        glm::mat3 coneTurn{1.0f};  // world direction of an outline direction: turn x Rot(coneStart)
        float coneCos = 1.0f;      // Rot(coneStart)
        float coneSin = 0.0f;
        glm::vec3 Local(glm::vec3 world) const { return glm::vec3(toLocal * glm::vec4(world, 1.0f)); }
        glm::vec3 World(glm::vec3 local) const { return glm::vec3(toWorld * glm::vec4(local, 1.0f)); }
        glm::vec3 Dir(glm::vec3 local) const { return turn * local; }
        glm::vec2 Cone(glm::vec2 v) const { return {coneCos * v.x - coneSin * v.y, coneSin * v.x + coneCos * v.y}; }
    };
    void BeginRebuild();

    Frame frame_;
    // The hit set was refilled since the last beam-event pass. Until it is, the identified
    // objects are exactly the live objects of the hit set.
    bool hitSetFresh_ = true;
    bool isStatic_ = false;
    LightRegistry* registry_ = nullptr;
};

}  // namespace lf
