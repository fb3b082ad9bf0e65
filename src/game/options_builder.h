#pragma once
// Builds the Options panel (menu/options_panel.h) on a canvas: hidden, ready for Open().

namespace lf {

class GameObject;
class OptionsPanel;
class Selectable;
class World;

OptionsPanel& BuildOptionsPanel(World& world, GameObject* canvas);

// The panel on a canvas of its own over everything of the match (the pause popup opens it).
// `pauseKey`, the control Escape presses to pause and resume, rests while the panel is open.
OptionsPanel& BuildMatchOptions(World& world, Selectable* pauseKey);

}  // namespace lf
