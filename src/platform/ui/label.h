#pragma once
// A text element: UTF-8 text in DejaVu Sans at `fontSize` canvas units, aligned in its rectangle
// and wrapped at spaces to its width when `wrap` is set. Text is not clipped to the rectangle.

#include <string>

#include "platform/render/render_types.h"
#include "platform/ui/graphic.h"

namespace lf {

class Label : public Graphic {
public:
    std::string text;
    int fontSize = 24;
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;
    bool bold = false;
    float lineSpacing = 1.0f;

    void Draw(UiDrawContext& ctx) override;
};

}  // namespace lf
