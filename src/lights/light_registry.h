#pragma once
// The lights' shared state of one World: the beam-event listener lists that every light of the
// world calls, the per-frame light counters and the physics queries the lights use.
//
// These are class-wide for the game's code (every light calls the same lists, a listener hears
// every light) but they belong to a World, not to the process: two worlds in one process (tests,
// a server and a client) never hear each other's lights. The registry is a World service added
// on first use; reach it with `LightRegistry::Of(world)`.

#include <memory>

#include "lights/light_events.h"
#include "lights/light_queries.h"
#include "platform/service.h"

namespace lf {

class World;

class LightRegistry final : public Service {
public:
    explicit LightRegistry(World& world);
    ~LightRegistry() override;

    // The registry of `world`, added to it when it has none yet.
    static LightRegistry& Of(World& world);

    // Listener lists: OnBeamEnter, OnBeamStay, OnBeamExit.
    BeamEventList onBeamEnter;
    BeamEventList onBeamStay;
    BeamEventList onBeamExit;
    // The list of an event type, or nullptr for a value that is not one.
    BeamEventList* List(LightEventListenerType type);

    // Lights that passed the visibility test, and lights whose mesh was rebuilt, this frame.
    int totalLightsRendered = 0;
    int totalLightsUpdated = 0;

    // The physics the lights of this world cast against. By default the engine's physics
    // services; tests may install their own (not owned; it must outlive the lights' use of it).
    LightQueries& queries() { return *queries_; }
    void SetQueries(LightQueries* queries);

private:
    std::unique_ptr<LightQueries> engineQueries_;
    LightQueries* queries_;
};

}  // namespace lf
