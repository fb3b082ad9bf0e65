// The mesh builders of Light2D: the reference outline, the Radial fan (with cones), the Shadow
// quads and the Directional beam, and their triangles, texture coordinates, normals and colours.
//
// Ray angles and the outline are computed in single precision on purpose: the tests of an angle
// against the diagonals and the cone limits are exact float comparisons, and the outline must
// land on the same rays on every machine.

#include <algorithm>
#include <cmath>

#include "lights/light2d.h"
#include "lights/light_registry.h"
#include "platform/game_object.h"
#include "platform/render/mesh.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace lf {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// A bend of at most about 5.7 degrees continues a straight edge.
constexpr float kStraightLine = 0.01f;
// Shorter vectors normalise to zero (repeated points make no bend).
constexpr float kTinyLength = 1e-5f;
const glm::vec3 kNormal(0.0f, 0.0f, -1.0f);

float Length2(glm::vec3 v) { return glm::dot(v, v); }

glm::vec3 NormalizeOrZero(glm::vec3 v) {
    const float len = std::sqrt(Length2(v));
    return len > kTinyLength ? v / len : glm::vec3(0.0f);
}

// Compares the unit directions of the two segments. A bend of 5 degrees gives a squared difference
// of about 0.0076 and counts as straight, one of 6 degrees gives about 0.011 and does not. If just
// one segment is too short to normalise, the difference has length 1 and p1 counts as a bend.
bool Straight(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2) {
    return Length2(NormalizeOrZero(p0 - p1) - NormalizeOrZero(p1 - p2)) <= kStraightLine;
}

// Rot(theta): counter-clockwise about local z, in degrees.
struct Turn {
    explicit Turn(float degrees) : c(std::cos(degrees * kDegToRad)), s(std::sin(degrees * kDegToRad)) {}
    glm::vec2 operator()(glm::vec2 v) const { return {c * v.x - s * v.y, s * v.x + c * v.y}; }
    float c, s;
};

// A 2D cast hit when it names a collider. (The point alone cannot tell: a wall may well be hit
// exactly at the world origin, which is also what a miss reports.)
void PushTriangle(std::vector<int>& tris, int a, int b, int c) {
    tris.push_back(a);
    tris.push_back(b);
    tris.push_back(c);
}

bool Hit2D(const LightRayHit2D& h) { return h.object != nullptr; }

// With 288 rays the step is exactly 1.25 degrees, so rays 36, 108, 180 and 252 land exactly on 45,
// 135, 225 and 315, the values the corner tests compare with. A detail of 0 would divide by zero;
// callers avoid it because circleRef is then empty.
float RayAngle(int detail, int i) { return (360.0f / static_cast<float>(detail)) * static_cast<float>(i); }

}  // namespace

// --- outline

void Light2D::UpdateCircleRef() {
    circleRef.clear();
    const int d = lightDetail;
    // No rays (d = 0) makes no outline rather than one point at an undefined angle.
    if (d + 1 > 0 && d != 0) {
        circleRef.reserve(static_cast<size_t>(d) + 1);
        // Runs to d inclusive: the last point, at 360 degrees, repeats the direction of the first,
        // so the Shadow builder can pair each ray with its successor.
        for (int i = 0; i <= d; ++i) {
            const float a = RayAngle(d, i);
            const float rad = a * kDegToRad;
            const float s = std::sin(rad);
            const float c = std::cos(rad);
            const float t = s / c;
            const float k = c / s;
            glm::vec2 p;
            // Each side of the square uses the ratio that stays finite on it: tangent on the left
            // and right, cotangent on the top and bottom. At 30 degrees p is (1, 0.577); at 90
            // degrees, where the tangent blows up, it is about (0, 1).
            if (a > 225.0f && a < 315.0f) p = {-k, -1.0f};
            else if (a >= 135.0f && a <= 225.0f) p = {-1.0f, -t};
            else if (a > 45.0f && a < 135.0f) p = {k, 1.0f};
            else p = {1.0f, t};
            // Negated, so ray 0 points along local -x and the ray at 180 degrees along local +x,
            // the direction that LookAt treats as the centre of a cone.
            circleRef.push_back(-p);
        }
    }
    // Must follow the loop, because the room to reserve is worked out from the size of circleRef.
    ReserveForRays();
    flagCircleUpdate = false;
}

// Room for every ray's points once, made when the ray count is set, so that rebuilds in play
// (the crowd coming in range, the outline growing) never allocate.
void Light2D::ReserveForRays() {
    const size_t rays = circleRef.size();
    // Three points per ray covers a Directional beam whose rays alternate: a hit after a miss adds
    // four points, the next miss two. The 16 leaves room for the ends. A detail of 288 gives 289
    // outline points and room for 883.
    const size_t points = 3 * rays + 16;
    for (auto* v : {&verts, &normals}) v->reserve(points);
    uvs.reserve(points);
    colors.reserve(points);
    tris.reserve(3 * points);
    objs._3DColliders.reserve(kReservedColliders);
    objs._2DColliders.reserve(kReservedColliders);
    kColliderDistances.reserve(2 * kReservedColliders);
    unidentifiedObjects.reserve(kReservedColliders);
    identifiedObjects.reserve(kReservedColliders);
    // The mesh is dereferenced just below, so it has to exist by now.
    if (!_mesh) CreateMeshObject();
    _mesh->vertices.reserve(points);
    _mesh->normals.reserve(points);
    _mesh->colors.reserve(points);
    _mesh->uv.reserve(points);
    _mesh->triangles.reserve(3 * points);
}

// Takes the pose snapshot that OutlinePoint, CastRadialRay and the builders read. It has to run
// before any of them in a rebuild, or rays and vertices would use the previous pose or cone start.
void Light2D::BeginRebuild() {
    const Transform& t = transform();
    frame_.position = t.position();
    frame_.rotation = t.rotation();
    frame_.toWorld = t.localToWorldMatrix();
    frame_.toLocal = glm::inverse(frame_.toWorld);
    const Turn cone(coneStart);
    frame_.coneCos = cone.c;
    frame_.coneSin = cone.s;
    frame_.turn = glm::mat3_cast(frame_.rotation);
    const glm::mat3 rot(glm::vec3(cone.c, cone.s, 0.0f), glm::vec3(-cone.s, cone.c, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    // The cone turn is the right-hand factor, so it acts first, about local z, and the object's
    // rotation follows.
    frame_.coneTurn = frame_.turn * rot;
}

// The point where ray i ends if nothing stops it, on the square and not on a circle: with a radius
// of 2 and no cone start, the ray at 45 degrees ends at the corner (-2, -2). coneStart is already
// applied, as it is in the cast direction.
glm::vec3 Light2D::OutlinePoint(int i) const {
    const glm::vec2 p = frame_.Cone(circleRef[static_cast<size_t>(i)] * lightRadius);
    return {p.x, p.y, 0.0f};
}

// --- Radial

bool Light2D::CastRadialRay(int i, glm::vec3& hitVertex) {
    LightQueries& q = lights().queries();
    const Frame& frame = frame_;
    const glm::vec3 dir = frame.coneTurn * glm::vec3(circleRef[static_cast<size_t>(i)], 0.0f);
    const glm::vec3 origin = frame.position;
    const float r = lightRadius;

    LightRayHit2D h2;
    bool hit2 = false;
    // A kind with no collider in range is not cast at all, which saves a query per ray.
    if (!objs._2DColliders.empty()) {
        h2 = q.Raycast2D(glm::vec2(origin), glm::vec2(dir), r, shadowLayer);
        hit2 = Hit2D(h2);
    }
    LightRayHit h3;
    bool hit3 = false;
    if (!objs._3DColliders.empty()) hit3 = q.Raycast(origin, dir, r, shadowLayer, h3);
    if (!(hit2 || hit3) || !flagObjsInRange) return false;

    // Both objects are recorded even though only the nearer point becomes the vertex, so each of
    // them counts as being in the beam.
    if (hit2) RecordHit(h2.object);
    if (hit3) RecordHit(h3.object);
    if (hit2 && hit3) {
        const glm::vec3 p2(h2.point, 0.0f);
        hitVertex = glm::length(p2 - origin) < h3.distance ? frame.Local(p2) : frame.Local(h3.point);
    } else if (hit2) {
        // A 2D hit has no depth, so it takes the light's own z before it is converted to local
        // space.
        hitVertex = frame.Local(glm::vec3(h2.point, origin.z));
    } else {
        hitVertex = frame.Local(h3.point);
    }
    return true;
}

void Light2D::RadialStraightLineTest() {
    const size_t n = verts.size();
    if (n <= 2) return;
    // Looks at the last three vertices and drops the middle one if they run straight. Repeated
    // after each hit, this reduces a flat wall struck by many rays to its two end points.
    prevPoints = {verts[n - 3], verts[n - 2], verts[n - 1]};
    if (Straight(prevPoints[0], prevPoints[1], prevPoints[2]))
        verts.erase(verts.begin() + static_cast<std::ptrdiff_t>(n - 2));
}

void Light2D::AppendRadialHit(int i, const glm::vec3& hitVertex, bool& prevHit) {
    // Lit to full radius on the previous ray, stopped on this one: the outline point of ray i - 1
    // ends the open stretch, so the edge jumps to the wall between two neighbouring rays and does
    // not slant from the last stored corner.
    if (!prevHit && i > 0) verts.push_back(OutlinePoint(i - 1));
    verts.push_back(hitVertex);
    RadialStraightLineTest();
    prevHit = true;
}

void Light2D::UpdateRadialMesh() {
    BeginRebuild();
    coneEdgeGenerated = false;
    verts.clear();
    const float A = coneAngle;
    LightQueries& q = lights().queries();
    // BeginFan and EndRays bracket the casts and share this condition, so they stay paired. A cone
    // angle of 0 skips both and leaves an empty mesh.
    const bool fan = A != 0.0f && !objs._3DColliders.empty();
    if (fan) q.BeginFan(frame_.position, lightRadius, shadowLayer, objs._3DColliders);
    if (A != 0.0f) {
        // Vertex 0 is the light's centre, and UpdateTriangles starts each fan triangle from it, so
        // it must go in first.
        verts.emplace_back(0.0f);
        UpdateConeMinMax();
        const int d = lightDetail;
        // Bounded by the outline as well, since lightDetail may have changed while circleRef still
        // holds the old count, or none.
        const int count = std::min(d + 1, static_cast<int>(circleRef.size()));
        // Starts as true so that a cone beginning at, say, 90 degrees gets its near edge even if
        // its first ray misses.
        bool prevHit = true;
        glm::vec3 hit(0.0f);
        for (int i = 0; i < count; ++i) {
            const float a = RayAngle(d, i);
            if (A == 360.0f || (coneRangeMin <= a && a < coneRangeMax)) {
                if (CastRadialRay(i, hit)) {
                    AppendRadialHit(i, hit, prevHit);
                } else {
                    // The first miss after a hit marks where the outline is open again. Ray 0
                    // needs no point, because it lies in the middle of the square's left side.
                    if (a != 0.0f && prevHit) verts.push_back(OutlinePoint(i));
                    // Between hits only the corners are needed. A full light with 288 rays and no
                    // hit ends up with five vertices, the centre and four corners, which make four
                    // triangles.
                    if (a == 315.0f || a == 225.0f || a == 45.0f || a == 135.0f) verts.push_back(OutlinePoint(i));
                    prevHit = false;
                }
            } else if (A != 360.0f && a >= coneRangeMax && !coneEdgeGenerated) {
                // The closing ray: the cone's far edge.
                if (CastRadialRay(i, hit)) {
                    AppendRadialHit(i, hit, prevHit);
                } else {
                    if (prevHit && a != 0.0f) verts.push_back(OutlinePoint(i));
                    verts.push_back(OutlinePoint(i));
                    prevHit = false;
                }
                // Only the first ray at or past the limit closes the cone. With 1.25 degree steps
                // and a limit of 181, that is ray 145 at 181.25 degrees.
                coneEdgeGenerated = true;
            }
        }
    }
    if (fan) q.EndRays();
    FinishMesh(/*directional=*/false);
}

// --- Shadow

void Light2D::UpdateRadialShadowMesh() {
    verts.clear();
    uvs.clear();
    tris.clear();
    normals.clear();
    colors.clear();
    BeginRebuild();
    LightQueries& q = lights().queries();
    const Frame& frame = frame_;
    const glm::vec3 origin = frame.position;
    const float r = lightRadius;
    const uint32_t mask = shadowLayer;
    const Color32 colour = ToColor32(lightColor);
    // Maps the square from -r to r onto 0 to 1: with r = 4, x = -4 gives 0 and x = 2 gives 0.75.
    auto uvOf = [r](glm::vec3 v) { return glm::vec2(v.x * 0.5f / r + 0.5f, v.y * 0.5f / r + 0.5f); };
    // The near point of one direction from the kinds that hit.
    auto nearPoint = [&](bool hit2, bool hit3, const LightRayHit2D& h2, const LightRayHit& h3) {
        if (hit2 && hit3)
            return glm::length(glm::vec3(h2.point, 0.0f) - origin) < h3.distance
                       ? frame.Local(glm::vec3(h2.point, origin.z))
                       : frame.Local(h3.point);
        if (hit2) return frame.Local(glm::vec3(h2.point, origin.z));
        return frame.Local(h3.point);
    };

    const bool fan = !objs._3DColliders.empty();
    if (fan) q.BeginFan(origin, r, mask, objs._3DColliders);
    int f = 0;
    // The cast comes before the subtraction, so an empty outline gives -1 and no pass, where an
    // unsigned size would wrap round.
    const int pairs = static_cast<int>(circleRef.size()) - 1;
    for (int i = 0; i < pairs; ++i) {
        const glm::vec3 P(circleRef[static_cast<size_t>(i)] * r, 0.0f);
        const glm::vec3 Q(circleRef[static_cast<size_t>(i) + 1] * r, 0.0f);
        LightRayHit2D p2, q2;
        bool hit2 = false;
        if (!objs._2DColliders.empty()) {
            p2 = q.Raycast2D(glm::vec2(origin), glm::vec2(frame.Dir(P)), r, mask);
            q2 = q.Raycast2D(glm::vec2(origin), glm::vec2(frame.Dir(Q)), r, mask);
            // A shadow quad needs both neighbouring rays to hit something of the same kind, 2D or
            // 3D. A pair with a single hit adds no quad and records nothing.
            hit2 = Hit2D(p2) && Hit2D(q2);
        }
        LightRayHit p3, q3;
        bool hit3 = false;
        if (!objs._3DColliders.empty() && q.Raycast(origin, frame.Dir(P), r, mask, p3))
            hit3 = q.Raycast(origin, frame.Dir(Q), r, mask, q3);
        if (!(hit2 || hit3) || !flagObjsInRange) continue;

        if (hit2) RecordHit(p2.object);
        if (hit3) RecordHit(p3.object);
        const glm::vec3 a = nearPoint(hit2, hit3, p2, p3);
        const glm::vec3 b = nearPoint(hit2, hit3, q2, q3);
        // The quad runs from the obstacle to the outline: a and b are the near points, P and Q the
        // far ones. The order a, P, b, Q gives them f to f + 3, and the two triangles share the
        // edge from P to b.
        for (const glm::vec3& v : {a, P, b, Q}) {
            verts.push_back(v);
            normals.push_back(kNormal);
            colors.push_back(colour);
            uvs.push_back(uvOf(v));
        }
        PushTriangle(tris, f + 2, f + 1, f);
        PushTriangle(tris, f + 2, f + 3, f + 1);
        f += 4;
    }
    if (fan) q.EndRays();

    // Fills the mesh here and not through FinishMesh, whose UpdateTriangles would join these
    // separate quads into one fan.
    Mesh& mesh = *_mesh;
    mesh.vertices = verts;
    mesh.triangles = tris;
    mesh.normals = normals;
    mesh.uv = uvs;
    mesh.colors = colors;
    HandMeshToFilter();
    flagMeshUpdate = false;
}

// --- Directional

void Light2D::UpdateDirectionalMesh() {
    verts.clear();
    const float W = beamSize;
    const float H = beamRange;
    const glm::vec3 pv = DiectionalLightPivotPoint();
    // x runs from 0 at the beam's left edge to W at its right edge. With W = 10, x = 0 lies 5 to
    // the left of the pivot.
    auto top = [&](float x) { return pv + glm::vec3(x - W / 2.0f, H / 2.0f, 0.0f); };
    auto bottom = [&](float x) { return pv + glm::vec3(x - W / 2.0f, -H / 2.0f, 0.0f); };

    const int d = lightDetail;
    if (objs.totalColliders == 0) {
        // Nothing in range, so the plain rectangle will do. These pairs are bottom row, then top
        // row, while the ray branch stores top and bottom per column; the triangles cover the
        // rectangle and face local -z either way.
        verts.push_back(pv + glm::vec3(-W / 2.0f, -H / 2.0f, 0.0f));
        verts.push_back(pv + glm::vec3(W / 2.0f, -H / 2.0f, 0.0f));
        verts.push_back(pv + glm::vec3(-W / 2.0f, H / 2.0f, 0.0f));
        verts.push_back(pv + glm::vec3(W / 2.0f, H / 2.0f, 0.0f));
    } else if (d > 0) {
        BeginRebuild();
        LightQueries& q = lights().queries();
        const Frame& frame = frame_;
        const glm::vec3 down = -frame.Dir(glm::vec3(0.0f, 1.0f, 0.0f));
        // One ray cannot span the beam: it runs down the left edge.
        const float step = d > 1 ? W / static_cast<float>(d - 1) : 0.0f;
        const bool beam = !objs._3DColliders.empty();
        if (beam)
            q.BeginBeam(frame.World(top(0.0f)), frame.World(top(W)), down, H, shadowLayer, objs._3DColliders,
                        pv + frame.position, directionalLightSphereSize);
        bool prevHit = false;
        for (int i = 0; i < d; ++i) {
            const float x = step * static_cast<float>(i);
            const bool last = i + 1 == d;
            const glm::vec3 o = frame.World(top(x));
            LightRayHit2D h2;
            bool hit2 = false;
            if (!objs._2DColliders.empty()) {
                h2 = q.Raycast2D(glm::vec2(o), glm::vec2(down), H, shadowLayer);
                hit2 = Hit2D(h2);
            }
            LightRayHit h3;
            bool hit3 = false;
            if (!objs._3DColliders.empty()) hit3 = q.Raycast(o, down, H, shadowLayer, h3);

            if ((hit2 || hit3) && flagObjsInRange) {
                if (hit2) RecordHit(h2.object);
                if (hit3) RecordHit(h3.object);
                if (i != 0 && !prevHit) {
                    // A full-length column at the same x comes before the shortened one, so the
                    // lower edge steps straight up at the obstacle and does not slope.
                    verts.push_back(top(x));
                    verts.push_back(bottom(x));
                }
                const bool use2 = hit2 && (!hit3 || glm::length(glm::vec3(h2.point, 0.0f) - o) < h3.distance);
                verts.push_back(frame.Local(o));
                verts.push_back(use2 ? frame.Local(glm::vec3(h2.point, frame.position.z)) : frame.Local(h3.point));
                const size_t n = verts.size();
                if (!last && n > 4) {
                    prevPoints = {verts[n - 5], verts[n - 3], verts[n - 1]};
                    if (Straight(prevPoints[0], prevPoints[1], prevPoints[2])) {
                        verts.erase(verts.begin() + static_cast<std::ptrdiff_t>(n - 3));
                        verts.erase(verts.begin() + static_cast<std::ptrdiff_t>(verts.size() - 2));
                    }
                }
                prevHit = true;
            } else {
                if (prevHit) {
                    // The beam regains its full length at the x of the last ray that hit. i is at
                    // least 1 here, since prevHit is still false for ray 0.
                    const float xp = step * static_cast<float>(i - 1);
                    verts.push_back(top(xp));
                    verts.push_back(bottom(xp));
                }
                // The outer rays always get a column, to bound the beam; misses in between add
                // nothing. If all 16 rays of a beam miss, four vertices remain.
                if (i == 0 || last) {
                    verts.push_back(top(x));
                    verts.push_back(bottom(x));
                }
                prevHit = false;
            }
        }
        if (beam) q.EndRays();
    }
    FinishMesh(/*directional=*/true);
}

// --- shared finishing steps

void Light2D::FinishMesh(bool directional) {
    Mesh& mesh = *_mesh;
    mesh.vertices = verts;
    // Triangles and texture coordinates are rebuilt from verts each time, so verts must be
    // complete by now.
    UpdateTriangles();
    if (directional) UpdateDirectionalUVs();
    else UpdateRadialUVs();
    // Colours and normals are the same for all vertices, so they are refilled only when the count
    // changes. A new lightColor with an unchanged count needs its own call to UpdateColors.
    if (colors.size() != verts.size()) UpdateColors();
    if (normals.size() != verts.size()) UpdateNormals();
    mesh.colors = colors;
    mesh.normals = normals;
    HandMeshToFilter();
    flagMeshUpdate = false;
}

void Light2D::HandMeshToFilter() {
    _mesh->RecalculateBounds();
    _mesh->MarkChanged();
    if (MeshFilter* f = _filter.get()) f->mesh = _mesh;
}

void Light2D::UpdateTriangles() {
    tris.clear();
    const int n = static_cast<int>(verts.size());
    if (lightType == LightTypeSetting::Directional) {
        // Each step joins one vertex pair to the pair before it with two triangles, so four
        // vertices give indices 2, 1, 0 and 3, 1, 2. Swapping two indices would turn a triangle
        // away from local -z.
        for (int i = 2; i < n - 1; i += 2) {
            PushTriangle(tris, i, i - 1, i - 2);
            PushTriangle(tris, i + 1, i - 1, i);
        }
    } else {
        for (int i = 1; i <= n - 2; ++i) PushTriangle(tris, 0, i + 1, i);
        // Closing the full fan needs two outline vertices: with fewer, the closing triangle
        // would name a vertex that does not exist.
        if (coneAngle == 360.0f && n >= 3) PushTriangle(tris, 0, 1, n - 1);
    }
    if (_mesh) _mesh->triangles = tris;
}

void Light2D::UpdateRadialUVs() {
    uvs.clear();
    const Turn back(-coneStart);
    const float r = lightRadius;
    // Turning back by coneStart makes the texture follow the cone. With r = 4 and coneStart = 90,
    // the vertex (0, 4) becomes (0.5, 0) after scaling and turning, and ends at (1, 0.5).
    for (const glm::vec3& v : verts) uvs.push_back(back(glm::vec2(v.x * 0.5f / r, v.y * 0.5f / r)) + 0.5f);
    if (_mesh) _mesh->uv = uvs;
    flagUVUpdate = false;
}

void Light2D::UpdateDirectionalUVs() {
    uvs.clear();
    const glm::vec3 pv = DiectionalLightPivotPoint();
    const float W = beamSize;
    const float H = beamRange;
    // Measured from the pivot, so moving the pivot does not shift the texture. With no offset and
    // a tiling of 1, the beam's left edge gets 0 and its right edge 1; a tiling of 2 narrows that
    // to 0.25 and 0.75.
    for (const glm::vec3& v : verts)
        uvs.emplace_back((v.x - pv.x) / (W * uvTiling.x) + (uvOffset.x + 0.5f),
                         (v.y - pv.y) / (H * uvTiling.y) + (uvOffset.y + 0.5f));
    if (_mesh) _mesh->uv = uvs;
    flagUVUpdate = false;
}

void Light2D::UpdateNormals() {
    normals.assign(verts.size(), kNormal);
    if (_mesh) _mesh->normals = normals;
    flagNormalsUpdate = false;
}

void Light2D::UpdateColors() {
    // Sized by verts, so it has to run after a builder has filled them.
    colors.assign(verts.size(), ToColor32(lightColor));
    if (_mesh) _mesh->colors = colors;
    flagColorUpdate = false;
}

}  // namespace lf
