#pragma once
// A picture turned by any angle, drawn by the processor straight into a 32-bit picture. SDL's
// software renderer draws such a quad through its general triangle rasteriser, tens of
// nanoseconds a pixel, and a round of zombies turned every which way was most of the world's
// drawing. A quad of one colour whose corners form a parallelogram maps the screen onto the
// texture by one affine step, so each row is one span of texels stepped in fixed point: a few
// nanoseconds a pixel. Texels are taken nearest, as SDL's triangles take them; a pixel is drawn
// when its centre lies inside the quad.

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/render/render_types.h"

struct SDL_Rect;
struct SDL_Surface;

namespace lf {

// Draws the quad `corners` (in order round it, with the texture coordinates `uvs`, 0..1) of
// `texels` tinted by `color` into `target` inside `clip`, blended by `blend`. The target holds
// 32-bit ARGB pixels, the texels ARGB or ABGR. False, having drawn nothing, when it cannot: not a parallelogram, another
// blend than Alpha or Additive, other pixel formats, or a texture mapping it cannot invert.
bool DrawTurnedQuad(SDL_Surface& target, const SDL_Rect& clip, const SDL_Surface& texels,
                    const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], Color32 color, BlendMode blend);

}  // namespace lf
