#include "hud/damage_texture.h"

#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"

namespace lf {

void damageTexture::OnStart() {
    glm::ivec2 screen(0);
    if (auto* renderer = world().GetService<Renderer>()) screen = renderer->screenSize();
    pixelInset = {-(screen.x / 2), -(screen.y / 2), screen.x, screen.y};
    // On the canvas the same rectangle is the whole parent, whatever the window size later.
    if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->Stretch();
}

}  // namespace lf
