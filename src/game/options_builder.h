#pragma once
// Builds the Options panel (menu/options_panel.h) on a canvas: hidden, ready for Open().

namespace lf {

class GameObject;
class OptionsPanel;
class World;

OptionsPanel& BuildOptionsPanel(World& world, GameObject* canvas);

}  // namespace lf
