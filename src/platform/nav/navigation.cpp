/*
 * Builds a flat navigation mesh in tiles, answers point and path queries on it, and carves
 * obstacles out of it while the scene runs. Build rasterizes the floor tile by tile, blanks the
 * wall footprints, erodes by the agents' radius and stores the layers in the tile cache, which
 * then makes the Detour tiles. Obstacles only queue changes in that cache; UpdateTileCache carries
 * them out, at the end of a build and before the agents step. Each of these changes raises
 * `version_`, by which agents notice that their polygon references may be stale.
 */
#include "platform/nav/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "platform/game_object.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/world.h"

namespace lf {

namespace {

constexpr float kCellHeight = 0.2f;
constexpr float kClimb = 0.4f;
// Build sizes both the cache and the mesh for this many layers per tile, and skips layers beyond
// it.
constexpr int kMaxLayersPerTile = 4;
constexpr int kMaxObstacles = 256;
// With 4 layers each, 4096 tiles make 16384 = 2^14 mesh tiles, the most that the split of polygon
// references in Build allows for.
constexpr int kMaxTiles = 4096;

// Tile layers are kept as they are: they are small and this keeps the build simple.
struct RawCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Scratch memory of a tile rebuild, reused: carving a door allocates nothing.
struct LinearAlloc final : dtTileCacheAlloc {
    explicit LinearAlloc(size_t capacity) : buffer(capacity) {}
    void reset() override { top = 0; }
    // Hands out memory in 16-byte steps: a request for 20 bytes takes 32. A full buffer gives
    // nullptr, which makes the tile's build fail.
    void* alloc(const size_t size) override {
        const size_t aligned = (size + 15) & ~size_t{15};
        if (top + aligned > buffer.size()) return nullptr;
        void* p = buffer.data() + top;
        top += aligned;
        return p;
    }
    // Nothing is given back piece by piece; the tile cache calls reset before it builds a tile.
    void free(void* /*ptr*/) override {}
    std::vector<unsigned char> buffer;
    size_t top = 0;
};

// Runs on a mesh tile's polygons before Detour creates the tile. A default dtQueryFilter passes
// only polygons with a flag set, so one left at 0 would be invisible to the queries.
struct FlagPolys final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
            polyFlags[i] = 1;
        }
    }
};

// A wall footprint with its X-Z bounds, by which a tile skips the walls that do not touch it.
struct Polygon {
    std::vector<float> verts;  // x, y, z
    float minX, minZ, maxX, maxZ;
};

// Detour objects come from Detour's own allocator and must go back through it. The header only
// forward-declares their types, so its unique_ptrs carry these functions as deleters.
void FreeMesh(dtNavMesh* m) { dtFreeNavMesh(m); }
void FreeQuery(dtNavMeshQuery* q) { dtFreeNavMeshQuery(q); }
void FreeCache(dtTileCache* c) { dtFreeTileCache(c); }

// The smallest power of two not below v: 36 gives 64.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
// The whole part of the logarithm, for v of at least 1: 64 gives 6, 36 gives 5.
int Log2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

}  // namespace

// The tile cache keeps raw pointers to these, so they must outlive it: the header declares
// `parts_` before `tileCache_`, and members are destroyed in reverse order.
struct Navigation::TileCacheParts {
    RawCompressor compressor;
    LinearAlloc alloc{1u << 20};
    FlagPolys process;
};

Navigation::Navigation(World& world)
    : world_(world),
      navMesh_(nullptr, FreeMesh),
      query_(nullptr, FreeQuery),
      tileCache_(nullptr, FreeCache),
      filter_(std::make_unique<dtQueryFilter>()) {
    agents_.reserve(128);
    obstacles_.reserve(32);
}

// Agents and obstacles may outlive the service; with their pointers cleared, their destructors do
// not call back into it.
Navigation::~Navigation() {
    for (PathAgent* a : agents_) a->navigation_ = nullptr;
    for (NavObstacle* o : obstacles_) {
        o->navigation_ = nullptr;
        o->placed_ = false;
    }
}

// Users go before what they point to: the query before the mesh, the cache before its parts.
// Obstacles stay registered but unplaced, since their references die with the cache; the next
// Build places them again.
void Navigation::Clear() {
    for (NavObstacle* o : obstacles_) o->placed_ = false;
    query_.reset();
    tileCache_.reset();
    navMesh_.reset();
    parts_.reset();
    ++version_;
}

bool Navigation::Build(const NavBuildDef& def) {
    Clear();
    def_ = def;
    const float minX = std::min(def.boundsMin.x, def.boundsMax.x);
    const float maxX = std::max(def.boundsMin.x, def.boundsMax.x);
    const float minZ = std::min(def.boundsMin.z, def.boundsMax.z);
    const float maxZ = std::max(def.boundsMin.z, def.boundsMax.z);
    const float cs = def.cellSize > 0.0f ? std::max(def.cellSize, 0.05f) : std::max(def.agentRadius * 0.5f, 0.05f);
    // The default radius of 0.5 m gives 0.25 m cells, and 64 of them make a 16 m tile. The upper
    // limit keeps a tile's width within the unsigned char of the layer header.
    const int tileSize = std::clamp(def.tileSize, 16, 200);
    // The negated comparisons also turn down NaN, which a plain `agentRadius < 0` would let
    // through.
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ) ||
        maxX - minX < cs || maxZ - minZ < cs || !(def.agentRadius >= 0.0f) || !(def.agentHeight > 0.0f)) {
        world_.log.Error("The navigation mesh was not built: its bounds or agent size are not valid.");
        return false;
    }
    const float tileWorld = static_cast<float>(tileSize) * cs;
    // Counted in double, so that huge bounds reach the limit check instead of overflowing an int.
    // A 40 m side with 16 m tiles gives ceil(2.5) = 3.
    const double tilesXd = std::ceil(static_cast<double>(maxX - minX) / tileWorld);
    const double tilesZd = std::ceil(static_cast<double>(maxZ - minZ) / tileWorld);
    if (tilesXd * tilesZd > kMaxTiles) {
        world_.log.Error(fmt::format("The navigation mesh was not built: {} x {} tiles is too many; raise "
                                     "the cell or tile size.",
                                     tilesXd, tilesZd));
        return false;
    }
    const int tilesX = static_cast<int>(tilesXd);
    const int tilesZ = static_cast<int>(tilesZd);

    // Walls: footprints of the navigation-static solid colliders, as convex polygons.
    std::vector<Polygon> walls;
    for (GameObject* o : world_.allObjects()) {
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        for (const auto& comp : o->components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (c == nullptr || !c->navigationStatic || !c->enabled() || c->isTrigger()) continue;
            FootprintPart parts[3];
            const int n = c->ComputeFootprint(parts);
            for (int i = 0; i < n; ++i) {
                Polygon poly;
                auto add = [&](float x, float z) {
                    poly.verts.insert(poly.verts.end(), {x, 0.0f, z});
                };
                if (parts[i].circle) {
                    const int sides = 12;
                    // The 12-gon is drawn around the circle, not inside it, so that no part of the
                    // collider sticks out: a radius of 1 puts the corners at 1 / cos(15 degrees) =
                    // 1.035.
                    const float r = parts[i].radius / std::cos(3.14159265f / sides);
                    for (int k = 0; k < sides; ++k) {
                        const float a = 2.0f * 3.14159265f * static_cast<float>(k) / sides;
                        add(parts[i].center.x + r * std::cos(a), parts[i].center.y + r * std::sin(a));
                    }
                } else {
                    // Footprint points are 2D: their y is the world's Z.
                    for (int k = 0; k < parts[i].count; ++k) add(parts[i].points[k].x, parts[i].points[k].y);
                }
                poly.minX = poly.maxX = poly.verts[0];
                poly.minZ = poly.maxZ = poly.verts[2];
                for (size_t k = 0; k < poly.verts.size(); k += 3) {
                    poly.minX = std::min(poly.minX, poly.verts[k]);
                    poly.maxX = std::max(poly.maxX, poly.verts[k]);
                    poly.minZ = std::min(poly.minZ, poly.verts[k + 2]);
                    poly.maxZ = std::max(poly.maxZ, poly.verts[k + 2]);
                }
                walls.push_back(std::move(poly));
            }
        }
    }

    // Cache and mesh share this origin, so that tile (tx, tz) is the same square in both. The
    // floor at Y = 0 lies 1 m above it.
    const float orig[3] = {minX, -1.0f, minZ};
    parts_ = std::make_unique<TileCacheParts>();
    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, orig);
    tcp.cs = cs;
    tcp.ch = kCellHeight;
    tcp.width = tileSize;
    tcp.height = tileSize;
    // Metres here; rcConfig below takes the same limits in cells.
    tcp.walkableHeight = def.agentHeight;
    tcp.walkableRadius = def.agentRadius;
    tcp.walkableClimb = kClimb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = tilesX * tilesZ * kMaxLayersPerTile;
    tcp.maxObstacles = kMaxObstacles;
    tileCache_.reset(dtAllocTileCache());
    if (tileCache_ == nullptr ||
        dtStatusFailed(tileCache_->init(&tcp, &parts_->alloc, &parts_->compressor, &parts_->process))) {
        world_.log.Error("The navigation mesh was not built: the tile cache could not start.");
        Clear();
        return false;
    }
    dtNavMeshParams nmp{};
    dtVcopy(nmp.orig, orig);
    nmp.tileWidth = tileWorld;
    nmp.tileHeight = tileWorld;
    nmp.maxTiles = NextPow2(tilesX * tilesZ * kMaxLayersPerTile);
    // With 32-bit references, tile and polygon index share 22 bits and the other 10 are Detour's
    // salt. 3 x 3 tiles of 4 layers are 36, rounded up to 64 or 6 bits, which leaves 16 bits:
    // 65536 polygons per tile.
    nmp.maxPolys = 1 << (22 - std::min(Log2(nmp.maxTiles), 14));
    navMesh_.reset(dtAllocNavMesh());
    if (navMesh_ == nullptr || dtStatusFailed(navMesh_->init(&nmp))) {
        world_.log.Error("The navigation mesh was not built: the mesh could not start.");
        Clear();
        return false;
    }

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    // Rounded to the strict side: height and radius up, climb down. A radius of 0.5 m with 0.3 m
    // cells becomes 2 cells, so 0.6 m.
    cfg.walkableHeight = static_cast<int>(std::ceil(def.agentHeight / kCellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(kClimb / kCellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(def.agentRadius / cs));
    cfg.tileSize = tileSize;
    // Each tile is rasterized with a margin, so that erosion sees walls just across its edge and
    // neighbours agree along the seam. A radius of 2 cells gives a margin of 5, and 64 + 10 = 74
    // cells across.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = tileSize + cfg.borderSize * 2;
    cfg.height = tileSize + cfg.borderSize * 2;
    const float floorVerts[12] = {minX, 0.0f, minZ, minX, 0.0f, maxZ, maxX, 0.0f, maxZ, maxX, 0.0f, minZ};
    const int floorTris[6] = {0, 1, 2, 0, 2, 3};
    const unsigned char floorAreas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
    bool ok = true;
    for (int tz = 0; tz < tilesZ && ok; ++tz) {
        for (int tx = 0; tx < tilesX && ok; ++tx) {
            const float border = static_cast<float>(cfg.borderSize) * cs;
            cfg.bmin[0] = minX + static_cast<float>(tx) * tileWorld - border;
            cfg.bmin[1] = -1.0f;
            cfg.bmin[2] = minZ + static_cast<float>(tz) * tileWorld - border;
            cfg.bmax[0] = minX + static_cast<float>(tx + 1) * tileWorld + border;
            cfg.bmax[1] = 3.0f + def.agentHeight;
            cfg.bmax[2] = minZ + static_cast<float>(tz + 1) * tileWorld + border;
            rcHeightfield* solid = rcAllocHeightfield();
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
            // The chain stops at the first failure and `ok` then ends both loops, but this tile's
            // three Recast objects are still freed below.
            ok = solid != nullptr && chf != nullptr && lset != nullptr &&
                 rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
                 rcRasterizeTriangles(&ctx, floorVerts, 4, floorTris, floorAreas, 2, *solid, cfg.walkableClimb) &&
                 rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
            if (ok) {
                // Walls first, then erosion: the agents' radius is kept from walls and the edge.
                for (const Polygon& w : walls) {
                    if (w.maxX < cfg.bmin[0] || w.minX > cfg.bmax[0] || w.maxZ < cfg.bmin[2] || w.minZ > cfg.bmax[2])
                        continue;
                    // The Y range reaches well past the floor, so a footprint blanks its cells
                    // whatever the collider's height.
                    rcMarkConvexPolyArea(&ctx, w.verts.data(), static_cast<int>(w.verts.size() / 3), -10.0f, 10.0f,
                                         RC_NULL_AREA, *chf);
                }
                ok = rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
                     rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
            }
            // A tile without a walkable layer adds nothing here and is not an error.
            for (int i = 0; ok && lset != nullptr && i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
                const rcHeightfieldLayer& layer = lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                // Detour's tile y runs along the world's Z.
                header.ty = tz;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int size = 0;
                ok = dtStatusSucceed(dtBuildTileCacheLayer(&parts_->compressor, &header, layer.heights, layer.areas,
                                                           layer.cons, &data, &size)) &&
                     dtStatusSucceed(tileCache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr));
                // The cache owns `data` only once addTile succeeds; after a failure it is still
                // ours to free.
                if (!ok && data != nullptr) dtFree(data);
            }
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightfieldLayerSet(lset);
            // Needs all layers of this tile in the cache, since it makes the mesh tiles from what
            // is stored there.
            if (ok) ok = dtStatusSucceed(tileCache_->buildNavMeshTilesAt(tx, tz, navMesh_.get()));
        }
    }
    // 4096 is the query's node pool; a search that uses it up ends with a partial path.
    query_.reset(dtAllocNavMeshQuery());
    if (!ok || query_ == nullptr || dtStatusFailed(query_->init(navMesh_.get(), 4096))) {
        world_.log.Error("The navigation mesh was not built: building a tile failed.");
        Clear();
        return false;
    }
    ++version_;
    // Obstacles that registered before there was a mesh are placed now and carved at once, so that
    // the first query after Build already goes around them.
    for (NavObstacle* o : obstacles_) PlaceObstacle(*o);
    UpdateTileCache();
    world_.log.Debug(fmt::format("Navigation mesh built: {} x {} tiles, {} walls.", tilesX, tilesZ, walls.size()));
    return true;
}

// Detour searches a box, so the result is also checked against the circle: with a maxDistance of
// 2, a point 1.8 m away on both axes is inside the box but 2.55 m off, and is refused. `out` keeps
// the caller's Y and is written only on success.
bool Navigation::SamplePosition(glm::vec3 position, float maxDistance, glm::vec3& out) const {
    if (query_ == nullptr) return false;
    const float p[3] = {position.x, 0.0f, position.z};
    const float ext[3] = {maxDistance, 4.0f, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // The search can succeed without finding a polygon; `ref` is then 0.
    if (dtStatusFailed(query_->findNearestPoly(p, ext, filter_.get(), &ref, nearest)) || ref == 0) return false;
    const float dx = nearest[0] - p[0];
    const float dz = nearest[2] - p[2];
    if (dx * dx + dz * dz > maxDistance * maxDistance) return false;
    out = {nearest[0], position.y, nearest[2]};
    return true;
}

// Snaps both ends to the mesh, finds the run of polygons between them, then pulls a straight path
// through it. `corners` is empty whenever the result is false.
bool Navigation::CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    if (query_ == nullptr) return false;
    const float a[3] = {from.x, 0.0f, from.z};
    const float b[3] = {to.x, 0.0f, to.z};
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    query_->findNearestPoly(a, kQueryExtents, filter_.get(), &startRef, start);
    query_->findNearestPoly(b, kQueryExtents, filter_.get(), &endRef, end);
    if (startRef == 0 || endRef == 0) return false;
    constexpr int kMax = 256;
    dtPolyRef path[kMax];
    int n = 0;
    query_->findPath(startRef, endRef, start, end, filter_.get(), path, &n, kMax);
    if (n == 0) return false;
    // When the target cannot be reached the path stops short, so the end is pulled back onto its
    // last polygon; otherwise the straight path would aim outside the polygons found.
    if (path[n - 1] != endRef) query_->closestPointOnPoly(path[n - 1], end, end, nullptr);
    float straight[kMax * 3];
    int count = 0;
    query_->findStraightPath(start, end, path, n, straight, nullptr, nullptr, &count, kMax);
    for (int i = 0; i < count; ++i) corners.emplace_back(straight[i * 3], from.y, straight[i * 3 + 2]);
    return count > 0;
}

// --- obstacles

void Navigation::AddObstacle(NavObstacle& o) {
    o.navigation_ = this;
    obstacles_.push_back(&o);
    // Without a mesh the obstacle only waits in the list for Build.
    if (built()) PlaceObstacle(o);
}

// The cache is told before the pointer is dropped, but the passage opens only at the next
// UpdateTileCache.
void Navigation::RemoveObstacle(NavObstacle& o) {
    UnplaceObstacle(o);
    std::erase(obstacles_, &o);
}

void Navigation::PlaceObstacle(NavObstacle& o) {
    // `carving` is read on every placement: at activation, after a build and after a move.
    if (!o.carving || tileCache_ == nullptr) return;
    const Transform& t = o.transform();
    const glm::vec3 c = t.TransformPoint(o.center);
    const glm::vec3 half = 0.5f * glm::abs(o.size) * glm::abs(t.lossyScale());
    const float yaw = Transform::EulerFromQuat(t.rotation()).y;
    const float center[3] = {c.x, 0.0f, c.z};
    // Obstacles are carved after the walls' erosion, so the agents' radius is added here. A 2 m
    // wide box scaled by 1.5 has a half width of 1.5 m, and 2.0 m with a radius of 0.5. The
    // object's height is dropped and the box made tall, so it meets the floor at any Y.
    const float ext[3] = {half.x + def_.agentRadius, 10.0f, half.z + def_.agentRadius};
    dtObstacleRef ref = 0;
    if (dtStatusFailed(tileCache_->addBoxObstacle(center, ext, glm::radians(yaw), &ref))) {
        world_.log.Error("A navigation obstacle could not be added: too many obstacles.");
        return;
    }
    o.ref_ = ref;
    o.placed_ = true;
    // Kept without the radius, in the form UpdateTileCache compares.
    o.placedCenter_ = c;
    o.placedHalf_ = half;
    o.placedYaw_ = yaw;
    cacheDirty_ = true;
}

void Navigation::UnplaceObstacle(NavObstacle& o) {
    // Covers obstacles that never carved and those whose cache Clear has dropped.
    if (!o.placed_) return;
    o.placed_ = false;
    if (tileCache_ != nullptr) {
        tileCache_->removeObstacle(o.ref_);
        cacheDirty_ = true;
    }
}

void Navigation::UpdateTileCache() {
    if (tileCache_ == nullptr) return;
    // Moved obstacles carve again where they are.
    for (NavObstacle* o : obstacles_) {
        if (!o->placed_) continue;
        const Transform& t = o->transform();
        const glm::vec3 c = t.TransformPoint(o->center);
        const glm::vec3 half = 0.5f * glm::abs(o->size) * glm::abs(t.lossyScale());
        const float yaw = Transform::EulerFromQuat(t.rotation()).y;
        // Compared with the pose last carved, not with the last step's, so slow drift adds up: at
        // 0.4 mm a step, the third step passes the 1 mm limit. Smaller jitter rebuilds nothing.
        // The yaw limit is in degrees.
        if (glm::length(c - o->placedCenter_) > 1e-3f || glm::length(half - o->placedHalf_) > 1e-3f ||
            std::abs(yaw - o->placedYaw_) > 1e-2f) {
            UnplaceObstacle(*o);
            PlaceObstacle(*o);
        }
    }
    if (!cacheDirty_) return;
    bool upToDate = false;
    // One update call rebuilds at most one tile, so the loop carries the carving through within
    // this step, up to 256 calls.
    for (int i = 0; i < 256 && !upToDate; ++i) tileCache_->update(0.0f, navMesh_.get(), &upToDate);
    cacheDirty_ = false;
    ++version_;
}

// --- agents

void Navigation::AddAgent(PathAgent& a) {
    a.navigation_ = this;
    agents_.push_back(&a);
}

// The agent's `navigation_` is left for the caller to clear.
void Navigation::RemoveAgent(PathAgent& a) { std::erase(agents_, &a); }

// Carving comes first, so that agents steer on this step's mesh. The size of `agents_` is read
// once, so the list must not change while they step.
void Navigation::OnPhysicsStep() {
    UpdateTileCache();
    const float h = static_cast<float>(Clock::kFixedDeltaTime);
    // A crowd's agents, bodies and objects do not all fit in the cache: each agent's memory is
    // asked for a few agents ahead, so that its step does not wait for it.
    const size_t n = agents_.size();
    for (size_t i = 0; i < n; ++i) {
        // Two stages, because the second reads the agent's own members: at i = 4 agent 12 itself
        // is asked for, while agent 8, asked for at i = 0, has its body, object and corridor
        // fetched.
        if (i + 2 * kPrefetchAhead < n) PathAgent::PrefetchAgent(agents_[i + 2 * kPrefetchAhead]);
        if (i + kPrefetchAhead < n) agents_[i + kPrefetchAhead]->PrefetchParts();
        agents_[i]->Step(*this, h);
    }
}

}  // namespace lf
