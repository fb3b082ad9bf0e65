/*
 * Turns the player's presses, drags and edits into setter calls on the shared GameOptions, then
 * has Refresh repaint the controls from what the options now hold. The panel keeps no copy of an
 * option, so a value that GameOptions adjusts appears as adjusted. Open and Close switch the
 * panel's object on and off and rest or wake the outside controls, and Close then hands control
 * back through onClosed. The window-size label also needs OnTick, because the window can change
 * without a choice made here.
 */
#include "menu/options_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "options/game_options.h"
#include "platform/audio/sound_effects.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "shared/sound_names.h"

namespace lf {

namespace {

// Tint and Write skip an empty reference, so a builder may leave out a control and Refresh still
// works.
void Tint(const Ref<Image>& image, bool chosen) {
    if (Image* i = image.get()) i->color = chosen ? OptionsPanel::kChosen : OptionsPanel::kNotChosen;
}

void Write(const Ref<Label>& label, const std::string& text) {
    if (Label* l = label.get()) l->text = text;
}

}  // namespace

GameOptions& OptionsPanel::Options() {
    if (GameOptions* o = world().GetService<GameOptions>()) return *o;
    return world().AddService<GameOptions>(world());  // a world the game was not registered in (tests)
}

// Starts on the options page even if the controls page was showing at the last close, and
// refreshes because options may have changed while the panel was hidden.
void OptionsPanel::Open() {
    gameObject().SetActive(true);
    ShowControls(false);
    SetSuspended(true);
    Refresh();
}

void OptionsPanel::Close() {
    // A second Close does nothing, so onClosed runs once per opening.
    if (!isOpen()) return;
    SetSuspended(false);
    gameObject().SetActive(false);
    // Called last, when the panel is already hidden and the outside controls are awake, so the
    // opener can show its own screen straight away.
    if (onClosed) onClosed();
}

void OptionsPanel::SetSuspended(bool suspended) {
    for (const Ref<Selectable>& s : suspendWhileOpen)
        if (Selectable* control = s.get()) control->interactable = !suspended;
}

void OptionsPanel::ShowControls(bool show) {
    if (GameObject* p = mainPage.get()) p->SetActive(!show);
    if (GameObject* p = controlsPage.get()) p->SetActive(show);
}

bool OptionsPanel::showingControls() const {
    const GameObject* p = controlsPage.get();
    return p != nullptr && p->activeSelf();
}

// The sum goes to the setter unclamped: at 95 a step of 10 passes 105. Refresh then reads back and
// shows whatever value was kept.
void OptionsPanel::StepMusic(int delta) {
    Options().SetMusicVolume(Options().musicVolume() + delta);
    Refresh();
}

void OptionsPanel::StepEffects(int delta) {
    Options().SetEffectsVolume(Options().effectsVolume() + delta);
    PlaySound(world(), sound_name::kClick);  // the new level, heard at once
    Refresh();
}

void OptionsPanel::MusicSliderMoved(float value) {
    // Moves made while Refresh places the sliders are ignored; handling them would write the
    // option again and re-enter Refresh.
    if (refreshing_) return;
    // The slider gives a float and the option is a whole number, so 49.6 becomes 50, and Refresh
    // puts the handle on that value.
    Options().SetMusicVolume(static_cast<int>(std::lround(value)));
    Refresh();
}

void OptionsPanel::EffectsSliderMoved(float value) {
    if (refreshing_) return;
    Options().SetEffectsVolume(static_cast<int>(std::lround(value)));
    PlaySound(world(), sound_name::kClick);  // a drag is heard a few times, not at every step
    Refresh();
}

void OptionsPanel::PlayerNameEdited(const std::string& typed) {
    Options().SetPlayerName(typed);
    Refresh();
}

void OptionsPanel::ChooseFullscreen(bool on) {
    Options().SetFullscreen(on);
    Refresh();
}

void OptionsPanel::StepWindowSize(int delta) {
    const int count = static_cast<int>(GameOptions::kWindowSizes.size());
    // Adding count before the modulo keeps a backward step from going negative: with four sizes,
    // -1 from index 0 gives (0 - 1 + 4) % 4 = 3. This holds for steps no larger than count.
    Options().SetWindowSize((Options().windowSize() + delta + count) % count);
    Refresh();
}

void OptionsPanel::ChooseLightQuality(int level) {
    Options().SetLightQuality(level);
    Refresh();
}

void OptionsPanel::ToggleFps() {
    Options().SetShowFps(!Options().showFps());
    Refresh();
}

void OptionsPanel::ChooseDifficulty(int difficulty) {
    Options().SetDifficulty(DifficultyFromValue(difficulty));
    Refresh();
}

void OptionsPanel::ToggleAimWithMouse() {
    Options().SetAimWithMouse(!Options().aimWithMouse());
    Refresh();
}

void OptionsPanel::ToggleDamageNumbers() {
    Options().SetDamageNumbers(!Options().damageNumbers());
    Refresh();
}

void OptionsPanel::ToggleScreenShake() {
    Options().SetScreenShake(!Options().screenShake());
    Refresh();
}

glm::ivec2 OptionsPanel::ShownWindowSize() {
    // Windowed, the window as it is (a size from the command line, or what the system made of
    // the window when full screen ended); full screen, the size the window takes when it ends.
    const Renderer* renderer = world().GetService<Renderer>();
    // Both the option and the renderer must say windowed; while they disagree during a switch, the
    // chosen table size is shown instead of the screen's.
    if (renderer != nullptr && !Options().fullscreen() && !renderer->fullscreen()) return renderer->screenSize();
    const WindowSize size = GameOptions::kWindowSizes[static_cast<size_t>(Options().windowSize())];
    return {size.width, size.height};
}

void OptionsPanel::WriteWindowSize() {
    // Remembered so that OnTick can tell when the label is out of date.
    shownWindowSize_ = ShownWindowSize();
    Write(windowSizeValue, fmt::format("{} x {}", shownWindowSize_.x, shownWindowSize_.y));
}

void OptionsPanel::OnTick() {
    // The window changes size a moment after a choice (the system's resize arrives later), or
    // by the player's own hand: the label follows. One comparison a frame while open.
    if (windowSizeValue && ShownWindowSize() != shownWindowSize_) WriteWindowSize();
}

void OptionsPanel::Refresh() {
    GameOptions& o = Options();
    refreshing_ = true;
    if (Slider* s = musicSlider.get()) s->SetValueWithoutNotify(static_cast<float>(o.musicVolume()));
    if (Slider* s = effectsSlider.get()) s->SetValueWithoutNotify(static_cast<float>(o.effectsVolume()));
    refreshing_ = false;
    // A focused field is left alone, otherwise changing another option would replace what the
    // player is still typing.
    if (InputField* field = playerNameField.get(); field != nullptr && !field->isFocused()) field->text = o.playerName();
    Write(musicValue, fmt::format("{}%", o.musicVolume()));
    Write(effectsValue, fmt::format("{}%", o.effectsVolume()));
    WriteWindowSize();
    Write(fpsCaption, o.showFps() ? "Shown" : "Hidden");
    Write(aimCaption, o.aimWithMouse() ? "On" : "Off");
    Write(damageNumbersCaption, o.damageNumbers() ? "Shown" : "Hidden");
    Write(screenShakeCaption, o.screenShake() ? "On" : "Off");
    Tint(windowedChoice, !o.fullscreen());
    Tint(fullscreenChoice, o.fullscreen());
    // The position in the array is the quality level, so the images must be stored in level order.
    for (size_t i = 0; i < qualityChoice.size(); ++i) Tint(qualityChoice[i], o.lightQuality() == static_cast<int>(i));
    Tint(normalChoice, o.difficulty() == Difficulty::Normal);
    Tint(easyChoice, o.difficulty() == Difficulty::Easy);
}

}  // namespace lf
