#pragma once
// The navigation mesh of a scene and its path queries (Recast builds it, Detour answers, the
// tile cache carves obstacles), and the service that steers every PathAgent.
//
// The mesh is flat: the play field is the X-Z plane and every position is taken at its (x, z).
// It is built from the scene's static geometry: a floor covering the build bounds, with the
// footprints of the navigation-static colliders (Collider::navigationStatic, enabled, solid)
// cut out and every edge kept `agentRadius` away from walls. NavObstacle components carve it
// while they are active (doors). The mesh belongs to the scene and is dropped when it unloads.
//
// Per physics step, before the physics step itself, the service applies obstacle changes and
// steers every active agent (see PathAgent).

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/service.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtTileCache;

namespace lf {

class NavObstacle;
class PathAgent;
class World;

struct NavBuildDef {
    float agentRadius = 0.5f;   // m: walls and obstacles keep agents' centres this far away
    float agentHeight = 2.0f;   // m
    glm::vec3 boundsMin{0.0f};  // the floor: X and Z of these corners (Y is ignored)
    glm::vec3 boundsMax{0.0f};
    float cellSize = 0.0f;      // m; 0 picks agentRadius / 2 (at least 0.05)
    int tileSize = 64;          // cells per tile side, 16..200
};

class Navigation : public Service {
public:
    explicit Navigation(World& world);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // Builds the mesh from the colliders of the scene as they are now (also inside a scene
    // build). Logs the reason and returns false on bad bounds or a failed build; the previous mesh
    // is dropped either way.
    bool Build(const NavBuildDef& def);
    bool built() const { return navMesh_ != nullptr; }
    void Clear();
    const NavBuildDef& buildDef() const { return def_; }
    // Changes whenever the walkable area changes (a build, an obstacle added or removed).
    uint32_t meshVersion() const { return version_; }

    // The nearest point of the mesh within maxDistance of `position` (on X-Z).
    bool SamplePosition(glm::vec3 position, float maxDistance, glm::vec3& out) const;
    // The corners of the shortest path (start and end included), Y = from.y. False when either
    // end is off the mesh; a partial path ends at the reachable point nearest to `to`.
    bool CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const;

    // Path searches made by agents so far (a chase should need few).
    uint64_t pathSearchCount() const { return pathSearches_; }

    // --- Service
    void OnPhysicsStep() override;
    void OnSceneUnloaded() override { Clear(); }

    // --- called by PathAgent and NavObstacle
    void AddAgent(PathAgent& agent);
    void RemoveAgent(PathAgent& agent);
    void AddObstacle(NavObstacle& obstacle);
    void RemoveObstacle(NavObstacle& obstacle);
    dtNavMeshQuery* query() const { return query_.get(); }
    void CountPathSearch() { ++pathSearches_; }
    const dtQueryFilter& filter() const { return *filter_; }
    static constexpr float kQueryExtents[3] = {2.0f, 4.0f, 2.0f};

private:
    struct TileCacheParts;
    void PlaceObstacle(NavObstacle& obstacle);
    void UnplaceObstacle(NavObstacle& obstacle);
    void UpdateTileCache();

    World& world_;
    NavBuildDef def_;
    std::unique_ptr<TileCacheParts> parts_;
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> navMesh_;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
    std::unique_ptr<dtTileCache, void (*)(dtTileCache*)> tileCache_;
    std::unique_ptr<dtQueryFilter> filter_;
    std::vector<PathAgent*> agents_;
    std::vector<NavObstacle*> obstacles_;
    static constexpr size_t kPrefetchAhead = 4;
    uint32_t version_ = 1;
    uint64_t pathSearches_ = 0;
    bool cacheDirty_ = false;
};

}  // namespace lf
