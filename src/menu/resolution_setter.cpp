/*
 * Picks a render size from the screen size, applies it if asked, and moves on to the menu scene.
 */
#include "menu/resolution_setter.h"

#include "platform/render/renderer.h"
#include "shared/names.h"

namespace lf {

glm::ivec2 ResolutionSetter::ChooseResolution(float swidth, float sheight) {
    glm::ivec2 chosen{static_cast<int>(swidth), static_cast<int>(sheight)};
    // The comparison is exact: 1920 x 1080 gives 9 and becomes 1280 x 720, while 1366 x 768 gives
    // about 8.996 and takes the two-thirds branch, cut to 910 x 512.
    if (sheight * 16.0f / swidth == 9.0f) {
        // A 16:9 screen held in landscape; the native size stays at 576 lines or fewer.
        if (sheight > 576.0f && sheight <= 720.0f) chosen = {1024, 576};
        if (sheight > 720.0f && sheight < 1081.0f) chosen = {1280, 720};
        if (sheight > 1080.0f) chosen = {1280, 720};
    } else {
        chosen = {static_cast<int>(swidth * 2.0f / 3.0f), static_cast<int>(sheight * 2.0f / 3.0f)};
    }
    return chosen;
}

void ResolutionSetter::OnStart() {
    world().app.targetFrameRate = 60;
    // Without a renderer no size is chosen, but the menu still loads.
    if (auto* renderer = world().GetService<Renderer>()) {
        const glm::ivec2 screen = renderer->screenSize();
        sheight = static_cast<float>(screen.y);
        swidth = static_cast<float>(screen.x);
        const glm::ivec2 r = ChooseResolution(swidth, sheight);
        if (applyResolution) renderer->SetResolution(r.x, r.y, /*fullscreen=*/true);
    }
    world().scenes.LoadScene(scene_name::kMenu);
}

}  // namespace lf
