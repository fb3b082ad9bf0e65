/*
 * Keeps the player's options in memory, in the settings store and in the services they drive. Load
 * fills the fields from the store and then applies volumes, light quality and, if asked, the
 * window. Each setter updates its field, saves it and, where a service is driven, applies it from
 * the field, so the field must be set first. A service that is absent is skipped while the value
 * is still kept and saved. The frame-rate overlay is instead brought into line at the start of a
 * frame.
 */
#include "options/game_options.h"

#include <fmt/format.h>

#include <algorithm>

#include "extras/fps_display.h"
#include "platform/audio/audio.h"
#include "platform/platform_features.h"
#include "platform/render/renderer.h"
#include "platform/world.h"
#include "shared/player_name.h"

namespace lf {

bool GameOptions::HasWindowOptions() { return platform_features::kWindowOptions; }

// An absent key gives the fallback and writes nothing, so the store holds only values that were
// really saved. A stored 120 for a range of 0 to 100 is logged, written back as 100 and returned
// as 100.
int GameOptions::Read(const char* key, int low, int high, int fallback) {
    if (!world_.settings.HasKey(key)) return fallback;
    const int stored = world_.settings.GetInt(key);
    const int value = std::clamp(stored, low, high);
    if (value != stored) {
        world_.log.Warning(fmt::format("The stored option {} = {} is out of range ({}..{}); it is now {}.", key,
                                       stored, low, high, value));
        world_.settings.SetInt(key, value);  // reported once, not at every start
    }
    return value;
}

// The HasKey test makes a first choice count even when GetInt already gives the same number for an
// absent key.
void GameOptions::Store(const char* key, int value) {
    // A slider dragged across its range asks many times; the file is written only on a change.
    if (!world_.settings.HasKey(key) || world_.settings.GetInt(key) != value) world_.settings.SetInt(key, value);
}

void GameOptions::Load(bool applyWindow) {
    music_ = Read(options_key::kMusicVolume, 0, kMaxVolume, kDefaultMusicVolume);
    effects_ = Read(options_key::kEffectsVolume, 0, kMaxVolume, kDefaultEffectsVolume);
    fullscreen_ = Read(options_key::kFullscreen, 0, 1, 0) == 1;
    // The upper bound comes from the table, so ApplyWindow can index kWindowSizes with this value
    // unchecked.
    windowSize_ = Read(options_key::kWindowSize, 0, static_cast<int>(kWindowSizes.size()) - 1, kDefaultWindowSize);
    const Renderer* renderer = world_.GetService<Renderer>();
    // With nothing stored, the level the renderer already runs at is kept; without a renderer the
    // highest level is assumed.
    lightQuality_ = Read(options_key::kLightQuality, 0, Renderer::kMaxQuality,
                         renderer != nullptr ? renderer->qualityLevel() : Renderer::kMaxQuality);
    showFps_ = Read(options_key::kShowFps, 0, 1, 0) == 1;
    difficulty_ = DifficultyFromValue(Read(options_key::kDifficulty, 0, 1, 0));
    aimWithMouse_ = Read(options_key::kAimWithMouse, 0, 1, 1) == 1;
    damageNumbers_ = Read(options_key::kDamageNumbers, 0, 1, 1) == 1;
    screenShake_ = Read(options_key::kScreenShake, 0, 1, 1) == 1;
    ReadPlayerName();
    ApplyVolumes();
    ApplyLightQuality();
    // Read never creates a key, so these tests still tell whether a window choice was saved
    // before. If neither key exists, the window stays as it is.
    const bool storedWindow = world_.settings.HasKey(options_key::kFullscreen) || world_.settings.HasKey(options_key::kWindowSize);
    if (applyWindow && storedWindow && HasWindowOptions()) ApplyWindow();
}

// The name is cleared first, so each early return that finds no usable name leaves it empty.
void GameOptions::ReadPlayerName() {
    Settings& settings = world_.settings;
    playerName_.clear();
    if (!settings.HasKey(options_key::kPlayerName)) return;
    const std::string stored = settings.GetString(options_key::kPlayerName);
    if (settings.HasString(options_key::kPlayerName) && IsValidPlayerName(stored)) {
        playerName_ = stored;
        return;
    }
    // Removed, so the warning is given once and the player goes by its number meanwhile.
    world_.log.Warning(fmt::format("The stored option {} is not a player name (plain text of at most {} characters); "
                                   "the player goes by its number.",
                                   options_key::kPlayerName, player_name::kMaxCharacters));
    settings.DeleteKey(options_key::kPlayerName);
}

// Trims before checking, and stores the trimmed form. An accepted empty name removes the key
// instead of saving an empty string, which ReadPlayerName then treats as no name.
bool GameOptions::SetPlayerName(std::string_view typed) {
    const std::string name = TrimPlayerName(typed);
    if (!IsValidPlayerName(name)) return false;
    playerName_ = name;
    if (name.empty())
        world_.settings.DeleteKey(options_key::kPlayerName);
    else
        world_.settings.SetString(options_key::kPlayerName, name);
    return true;
}

void GameOptions::ApplyVolumes() {
    if (Audio* audio = world_.GetService<Audio>()) {
        // The cast matters: kMaxVolume is an int, and an integer division would turn every volume
        // below 100 into 0. A volume of 70 becomes 0.7.
        audio->SetCategoryVolume(SoundCategory::Music, static_cast<float>(music_) / kMaxVolume);
        audio->SetCategoryVolume(SoundCategory::Effects, static_cast<float>(effects_) / kMaxVolume);
    }
}

// Full screen takes the display's own size and ignores the chosen window size, which comes back
// into use when full screen is turned off.
void GameOptions::ApplyWindow() {
    Renderer* renderer = world_.GetService<Renderer>();
    if (renderer == nullptr) return;
    if (fullscreen_) {
        const glm::ivec2 display = renderer->displaySize();
        renderer->SetResolution(display.x, display.y, true);
    } else {
        const WindowSize s = kWindowSizes[static_cast<size_t>(windowSize_)];
        renderer->SetResolution(s.width, s.height, false);
    }
}

// Passes the field on unchecked; Load and SetLightQuality have already clamped it.
void GameOptions::ApplyLightQuality() {
    if (Renderer* renderer = world_.GetService<Renderer>()) renderer->SetQualityLevel(lightQuality_);
}

void GameOptions::SetMusicVolume(int percent) {
    music_ = std::clamp(percent, 0, kMaxVolume);
    Store(options_key::kMusicVolume, music_);
    ApplyVolumes();
}

void GameOptions::SetEffectsVolume(int percent) {
    effects_ = std::clamp(percent, 0, kMaxVolume);
    Store(options_key::kEffectsVolume, effects_);
    ApplyVolumes();
}

// The choice is saved even where window options do not apply; only the call to the renderer is
// held back.
void GameOptions::SetFullscreen(bool on) {
    fullscreen_ = on;
    Store(options_key::kFullscreen, on ? 1 : 0);
    if (HasWindowOptions()) ApplyWindow();
}

void GameOptions::SetWindowSize(int index) {
    windowSize_ = std::clamp(index, 0, static_cast<int>(kWindowSizes.size()) - 1);
    Store(options_key::kWindowSize, windowSize_);
    // In full screen a new size is only saved; SetFullscreen(false) applies it later through
    // ApplyWindow.
    if (HasWindowOptions() && !fullscreen_) ApplyWindow();
}

void GameOptions::SetLightQuality(int level) {
    lightQuality_ = std::clamp(level, 0, Renderer::kMaxQuality);
    Store(options_key::kLightQuality, lightQuality_);
    ApplyLightQuality();
}

// Nothing is shown or hidden here: OnFrameStart compares the field with the overlay on its next
// call.
void GameOptions::SetShowFps(bool on) {
    showFps_ = on;
    Store(options_key::kShowFps, on ? 1 : 0);
}

// Load accepts only 0 and 1 for this key. A further difficulty needs that range widened, or its
// stored value is clamped to 1 at the next start.
void GameOptions::SetDifficulty(Difficulty d) {
    difficulty_ = d;
    Store(options_key::kDifficulty, static_cast<int>(d));
}

void GameOptions::SetAimWithMouse(bool on) {
    aimWithMouse_ = on;
    Store(options_key::kAimWithMouse, on ? 1 : 0);
}

void GameOptions::SetDamageNumbers(bool on) {
    damageNumbers_ = on;
    Store(options_key::kDamageNumbers, on ? 1 : 0);
}

void GameOptions::SetScreenShake(bool on) {
    screenShake_ = on;
    Store(options_key::kScreenShake, on ? 1 : 0);
}

// Creates the overlay only once it is wanted, so a run with the option off never makes one. Later
// it is switched on and off, not destroyed and rebuilt.
void GameOptions::OnFrameStart() {
    GameObject* overlay = fpsOverlay_.get();
    if (overlay == nullptr) {
        if (!showFps_) return;
        overlay = &world_.CreateObject("FPSDisplay");
        overlay->AddComponent<FPSDisplay>();  // keeps itself across scenes
        fpsOverlay_ = overlay;
    }
    // Runs each frame, so SetActive is called only when the state really differs. That also
    // corrects an overlay whose active state was changed elsewhere.
    if (overlay->activeSelf() != showFps_) overlay->SetActive(showFps_);
}

}  // namespace lf
