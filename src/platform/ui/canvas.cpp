/*
 * Answers a canvas's scale and size from the Ui service, and registers and unregisters the canvas
 * there as it activates and deactivates.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/ui/ui.h"
#include "platform/world.h"

namespace lf {

float Canvas::scaleFactor() const {
    if (renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    // Looks the service up directly when ui_ is not cached yet, as before the first OnActivate.
    const Ui* ui = ui_ != nullptr ? ui_ : world().GetService<Ui>();
    return ui != nullptr ? ui->ScaleFactor(*this) : 1.0f;
}

glm::vec2 Canvas::size() const {
    const Ui* ui = ui_ != nullptr ? ui_ : world().GetService<Ui>();
    if (ui == nullptr) return referenceResolution;
    // A 1920 x 1080 window at factor 1.5 measures 1280 x 720 units.
    return glm::vec2(ui->screenSize()) / ui->ScaleFactor(*this);
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas does not find itself.
    for (const GameObject* o = gameObject().parent(); o != nullptr; o = o->parent())
        if (o->GetComponent<Canvas>() != nullptr) return false;
    return true;
}

void Canvas::OnActivate() {
    if (ui_ == nullptr) ui_ = world().GetService<Ui>();
    if (ui_ != nullptr && !registered_) ui_->Register(*this);
}

void Canvas::OnDeactivate() {
    if (ui_ != nullptr && registered_) ui_->Unregister(*this);
}

void Canvas::OnDestroyed() { OnDeactivate(); }

}  // namespace lf
