/*
 * Gives a world its light registry on first request and keeps the active queries pointer usable:
 * it starts at the engine implementation the registry owns.
 */
#include "lights/light_registry.h"

#include "platform/world.h"

namespace lf {

std::unique_ptr<LightQueries> MakeEngineLightQueries(World& world);  // light_queries.cpp

LightRegistry::LightRegistry(World& world)
    : engineQueries_(MakeEngineLightQueries(world)), queries_(engineQueries_.get()) {}

LightRegistry::~LightRegistry() = default;

LightRegistry& LightRegistry::Of(World& world) {
    if (LightRegistry* r = world.GetService<LightRegistry>()) return *r;
    return world.AddService<LightRegistry>(world);
}

BeamEventList* LightRegistry::List(LightEventListenerType type) {
    switch (type) {
        case LightEventListenerType::OnEnter: return &onBeamEnter;
        case LightEventListenerType::OnStay: return &onBeamStay;
        case LightEventListenerType::OnExit: return &onBeamExit;
    }
    // Reached only by a value cast from outside the three enumerators.
    return nullptr;
}

// Null restores the engine's queries, so queries() can dereference without a check.
void LightRegistry::SetQueries(LightQueries* queries) {
    queries_ = queries != nullptr ? queries : engineQueries_.get();
}

}  // namespace lf
