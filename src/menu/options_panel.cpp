#include "menu/options_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "menu/game_options.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace lf {

namespace {

void Tint(const Ref<Image>& image, bool chosen) {
    if (Image* i = image.get()) i->color = chosen ? OptionsPanel::kChosen : OptionsPanel::kNotChosen;
}

void Write(const Ref<Label>& label, const std::string& text) {
    if (Label* l = label.get()) l->text = text;
}

// The gamepad buttons the panel listens to, in the order of padWasDown_.
constexpr std::array<SDL_GameControllerButton, 6> kPadButtons{
    SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B};

}  // namespace

GameOptions& OptionsPanel::Options() {
    if (GameOptions* o = world().GetService<GameOptions>()) return *o;
    return world().AddService<GameOptions>(world());  // a world the game was not registered in (tests)
}

void OptionsPanel::Open() {
    gameObject().SetActive(true);
    ShowControls(false);
    row_ = column_ = 0;
    keysUsed_ = false;
    padWasDown_.fill(true);  // the press that opened the panel does not count in it
    SetSuspended(true);
    Refresh();
}

void OptionsPanel::Close() {
    if (!isOpen()) return;
    SetSuspended(false);
    gameObject().SetActive(false);
    if (onClosed) onClosed();
}

void OptionsPanel::SetSuspended(bool suspended) {
    for (const Ref<Selectable>& s : suspendWhileOpen)
        if (Selectable* control = s.get()) control->interactable = !suspended;
}

void OptionsPanel::ShowControls(bool show) {
    if (GameObject* p = mainPage.get()) p->SetActive(!show);
    if (GameObject* p = controlsPage.get()) p->SetActive(show);
    row_ = column_ = 0;
    PlaceFrame();
}

bool OptionsPanel::showingControls() const {
    const GameObject* p = controlsPage.get();
    return p != nullptr && p->activeSelf();
}

void OptionsPanel::StepMusic(int delta) {
    Options().SetMusicVolume(Options().musicVolume() + delta);
    Refresh();
}

void OptionsPanel::StepEffects(int delta) {
    Options().SetEffectsVolume(Options().effectsVolume() + delta);
    Refresh();
}

void OptionsPanel::MusicSliderMoved(float value) {
    if (refreshing_) return;
    Options().SetMusicVolume(static_cast<int>(std::lround(value)));
    Refresh();
}

void OptionsPanel::EffectsSliderMoved(float value) {
    if (refreshing_) return;
    Options().SetEffectsVolume(static_cast<int>(std::lround(value)));
    Refresh();
}

void OptionsPanel::ChooseFullscreen(bool on) {
    Options().SetFullscreen(on);
    Refresh();
}

void OptionsPanel::StepWindowSize(int delta) {
    const int count = static_cast<int>(GameOptions::kWindowSizes.size());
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

void OptionsPanel::Refresh() {
    GameOptions& o = Options();
    refreshing_ = true;
    if (Slider* s = musicSlider.get()) s->SetValueWithoutNotify(static_cast<float>(o.musicVolume()));
    if (Slider* s = effectsSlider.get()) s->SetValueWithoutNotify(static_cast<float>(o.effectsVolume()));
    refreshing_ = false;
    Write(musicValue, fmt::format("{}%", o.musicVolume()));
    Write(effectsValue, fmt::format("{}%", o.effectsVolume()));
    const WindowSize size = GameOptions::kWindowSizes[static_cast<size_t>(o.windowSize())];
    Write(windowSizeValue, fmt::format("{} x {}", size.width, size.height));
    Write(fpsCaption, o.showFps() ? "Shown" : "Hidden");
    Tint(windowedChoice, !o.fullscreen());
    Tint(fullscreenChoice, o.fullscreen());
    for (size_t i = 0; i < qualityChoice.size(); ++i) Tint(qualityChoice[i], o.lightQuality() == static_cast<int>(i));
    Tint(normalChoice, o.difficulty() == Difficulty::Normal);
    Tint(easyChoice, o.difficulty() == Difficulty::Easy);
}

std::vector<std::vector<Ref<Button>>>& OptionsPanel::Rows() { return showingControls() ? controlsRows : mainRows; }

Button* OptionsPanel::selected() const {
    if (!keysUsed_) return nullptr;
    const auto& rows = showingControls() ? controlsRows : mainRows;
    if (row_ >= static_cast<int>(rows.size())) return nullptr;
    const auto& row = rows[static_cast<size_t>(row_)];
    if (column_ >= static_cast<int>(row.size())) return nullptr;
    return row[static_cast<size_t>(column_)].get();
}

OptionsPanel::Key OptionsPanel::ReadKeys() {
    Input* input = world().GetService<Input>();
    if (input == nullptr) return Key::None;
    Key key = Key::None;
    if (input->GetKeyDown(SDL_SCANCODE_UP)) key = Key::Up;
    if (input->GetKeyDown(SDL_SCANCODE_DOWN)) key = Key::Down;
    if (input->GetKeyDown(SDL_SCANCODE_LEFT)) key = Key::Left;
    if (input->GetKeyDown(SDL_SCANCODE_RIGHT)) key = Key::Right;
    if (input->GetKeyDown(SDL_SCANCODE_RETURN) || input->GetKeyDown(SDL_SCANCODE_KP_ENTER)) key = Key::Press;
    if (input->GetKeyDown(SDL_SCANCODE_ESCAPE)) key = Key::Back;
    constexpr std::array<Key, 6> padKeys{Key::Up, Key::Down, Key::Left, Key::Right, Key::Press, Key::Back};
    for (size_t i = 0; i < kPadButtons.size(); ++i) {
        const bool down = input->GetGamepadButton(kPadButtons[i]);
        if (down && !padWasDown_[i]) key = padKeys[i];
        padWasDown_[i] = down;
    }
    return key;
}

void OptionsPanel::OnTick() {
    const Key key = ReadKeys();
    if (key != Key::None) Navigate(key);
}

void OptionsPanel::Navigate(Key key) {
    if (key == Key::Back) {
        if (showingControls())
            ShowControls(false);
        else
            Close();
        return;
    }
    auto& rows = Rows();
    if (rows.empty()) return;
    if (!keysUsed_) {  // the first key shows where the selection is
        keysUsed_ = true;
        PlaceFrame();
        return;
    }
    const int count = static_cast<int>(rows.size());
    auto rowSize = [&](int r) { return static_cast<int>(rows[static_cast<size_t>(r)].size()); };
    switch (key) {
        case Key::Up: row_ = (row_ + count - 1) % count; break;
        case Key::Down: row_ = (row_ + 1) % count; break;
        case Key::Left: column_ = std::max(0, column_ - 1); break;
        case Key::Right: column_ = std::min(rowSize(row_) - 1, column_ + 1); break;
        case Key::Press:
            if (Button* b = selected()) b->Click();
            break;
        default: break;
    }
    if (!isOpen()) return;
    column_ = std::clamp(column_, 0, std::max(0, rowSize(row_) - 1));
    PlaceFrame();
}

void OptionsPanel::PlaceFrame() {
    GameObject* frame = selectionFrame.get();
    if (frame == nullptr) return;
    Button* b = selected();
    if (b == nullptr || !b->gameObject().activeInHierarchy()) {
        frame->SetActive(false);
        return;
    }
    frame->SetParent(&b->gameObject(), false);
    if (auto* rt = frame->GetComponent<RectTransform>()) rt->Stretch({-6, -6}, {-6, -6});
    frame->SetActive(true);
}

}  // namespace lf
