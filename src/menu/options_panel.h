#pragma once
// The Options panel, opened from the main menu and from the pause popup: the player's name, music and effects
// volume, window mode and size (desktop), light quality, the frame-rate overlay, the difficulty,
// aiming with the mouse (desktop), damage numbers, screen shake, and a page listing the controls. Every control changes its option at once (GameOptions saves
// and applies it); the panel only shows the options and passes the player's choices on.
//
// Mouse and touch work through the controls themselves; keys and a gamepad through the
// interface's navigation (arrows or the d-pad move over the buttons, Enter or A presses, Escape
// or B presses the page's Back: from the controls page to the options, from the options to
// whoever opened the panel). While the panel is open the controls in `suspendWhileOpen` (the
// match's pause key) rest, so the gamepad's start does not resume the match under it.

#include <array>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/world.h"

namespace lf {

class GameOptions;
class Image;
class InputField;
class Label;
class Selectable;
class Slider;

class OptionsPanel : public Behaviour {
public:
    static constexpr int kVolumeStep = 10;
    static constexpr Color kChosen = Color::Hex(0xB8832EFF);
    static constexpr Color kNotChosen = Color::Hex(0x6A5A4AFF);

    // --- set by the builder
    Ref<Slider> musicSlider, effectsSlider;  // 0..100 whole numbers
    Ref<Label> musicValue, effectsValue, windowSizeValue, fpsCaption;
    Ref<Label> aimCaption, damageNumbersCaption, screenShakeCaption;  // the switches' states
    Ref<Image> windowedChoice, fullscreenChoice, normalChoice, easyChoice;
    std::array<Ref<Image>, 3> qualityChoice;
    Ref<InputField> playerNameField;
    Ref<GameObject> mainPage, controlsPage;
    std::vector<Ref<Selectable>> suspendWhileOpen;
    std::function<void()> onClosed;  // the opener shows its own screen again

    void Open();
    void Close();
    bool isOpen() const { return gameObject().activeSelf(); }
    void ShowControls(bool show);
    bool showingControls() const;

    void StepMusic(int delta);
    void StepEffects(int delta);
    void ChooseFullscreen(bool on);
    void StepWindowSize(int delta);
    void ChooseLightQuality(int level);
    void ToggleFps();
    void ChooseDifficulty(int difficulty);
    void ToggleAimWithMouse();
    void ToggleDamageNumbers();
    void ToggleScreenShake();
    // The name field's edit ended: the name is kept without its end spaces (empty: the player
    // goes by its number) and the field shows what was kept.
    void PlayerNameEdited(const std::string& typed);
    void MusicSliderMoved(float value);
    void EffectsSliderMoved(float value);

    // Shows the current options on the controls.
    void Refresh();
    void OnTick() override;

private:
    GameOptions& Options();
    void SetSuspended(bool suspended);

    bool refreshing_ = false;  // sliders set by Refresh are not the player's moves
    glm::ivec2 shownWindowSize_{0, 0};
    glm::ivec2 ShownWindowSize();
    void WriteWindowSize();
};

}  // namespace lf
