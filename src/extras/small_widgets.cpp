/*
 * Fills small widgets from current values when they start. The slider caption is the one that can
 * be refreshed later, through ValueChanged.
 */
#include "extras/small_widgets.h"

#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace lf {

void togglestart::OnStart() {
    auto* renderer = world().GetService<Renderer>();
    // Without a renderer there is no level to compare, so the toggle keeps its state.
    if (auto* toggle = gameObject().GetComponent<Toggle>(); toggle != nullptr && renderer != nullptr)
        toggle->SetIsOn(renderer->qualityLevel() == level);
}

void sliderText::OnStart() {
    if (GameObject* o = sliderOBJ.get()) slider = o->GetComponent<Slider>();
    label = gameObject().GetComponent<Label>();
    ValueChanged();
}

void sliderText::ValueChanged() {
    Slider* s = slider.get();
    Label* l = label.get();
    // With either reference null the caption keeps its old text.
    if (s != nullptr && l != nullptr) l->text = std::to_string(static_cast<int>(s->value()));
}

void TextLoad::OnStart() {
    if (auto* l = gameObject().GetComponent<Label>()) l->text = std::string(kHeading) + "\n\n" + announcement;
}

}  // namespace lf
