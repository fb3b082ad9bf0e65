#pragma once
// Materials: how a mesh is drawn (texture, blend mode, tint) and whether it is a light that adds
// into the light map instead of drawing into the world. Loaded by name from
// assets/materials/<name>.json, for example "RadialLight":
//
//   { "texture": "@radial", "textureSize": 256, "blend": "additive", "lightMap": true }
//
// "texture" names a sprite in assets/sprites (without extension) or a built-in picture:
// "@radial" (white, alpha falling from 1 at the centre to 0 at the edge), "@dot" (a soft round
// particle), "@white". "blend" is one of "opaque", "alpha", "additive", "modulate".

#include <cstdint>
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/render/render_types.h"

namespace lf {

class Material {
public:
    std::string name;
    std::string texture;    // empty: vertex colours only
    int textureSize = 256;  // pixels an SVG texture is rasterised at
    BlendMode blend = BlendMode::Alpha;
    // A light: drawn into the light map with its vertex colours' red, green and blue added (their
    // alpha is not used), then the light map is multiplied over the world.
    bool lightMap = false;
    Color color;  // multiplied into every vertex colour

    // The texture, resolved by the renderer's asset cache on first use, and again when `texture`
    // changes or the cache was renewed (a new resolution on the offscreen renderer).
    const Texture* resolvedTexture = nullptr;
    std::string resolvedName;
    CpuTexels resolvedPixels;  // CPU copy for the software light map
    std::string resolvedPixelsName;
    uint64_t resolvedBy = 0;  // id of the asset cache the two pointers belong to
};

}  // namespace lf
