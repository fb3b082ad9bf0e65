/*
 * Visits the mesh renderers on and below the object once at start, including those on inactive
 * children, and applies what `activ` selects.
 */
#include "extras/disable_renderer.h"

#include <vector>

#include "platform/render/mesh.h"

namespace lf {

void disableRenderer::OnStart() {
    std::vector<MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, /*includeInactive=*/true);
    for (MeshRenderer* r : renderers) {
        if (activ)
            r->SetEnabled(false);
        else
            r->receiveShadows = false;
    }
}

}  // namespace lf
