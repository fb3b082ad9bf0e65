#pragma once
// A picture (an SVG of assets/sprites by name) or, without one, a plain coloured rectangle;
// tinted by `color`. A sliced image keeps the corners of its picture at `sliceBorder` canvas
// units and stretches only the middle (panels of any shape): its picture is square and the outer
// third on each side is the border. A filled image shows only `fillAmount` (0..1) of itself: horizontally,
// vertically or as a clockwise (or counter-clockwise) sweep around its centre (cooldown buttons).

#include <string>

#include "platform/color.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace lf {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where a fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
class Image : public Graphic {
public:
    std::string sprite;  // empty: a plain rectangle
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float sliceBorder = 16.0f;

    void Draw(UiDrawContext& ctx) override;

private:
    void DrawSliced(UiDrawContext& ctx, const UiRect& r, Color32 c);
};

}  // namespace lf
