#pragma once
// Physics layers the game's code sets on objects (0..31).

namespace lf::layer {

inline constexpr int kDefault = 0;
inline constexpr int kArrows = 17;  // Archer arrows, set again at every shot

}  // namespace lf::layer
