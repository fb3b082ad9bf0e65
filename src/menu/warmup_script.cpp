/*
 * Asks the world's renderer, if there is one, to warm up shaders.
 */
#include "menu/warmup_script.h"

#include "platform/render/renderer.h"

namespace lf {

void warmupScript::OnStart() {
    if (auto* renderer = world().GetService<Renderer>()) renderer->WarmupShaders();
}

}  // namespace lf
