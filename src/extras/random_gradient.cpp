/*
 * Draws an index from 0 to 4 once at start and copies that colour to the image, if present.
 */
#include "extras/random_gradient.h"

#include "platform/ui/image.h"

namespace lf {

void RandomGradient::OnStart() {
    const Color* colors[] = {&GradientColor1, &GradientColor2, &GradientColor3, &GradientColor4, &GradientColor5};
    ChosenColor = *colors[world().random.Range(0, 5)];
    if (auto* image = gameObject().GetComponent<Image>()) image->color = ChosenColor;
}

}  // namespace lf
