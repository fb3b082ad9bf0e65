#pragma once
// The player's options for the whole run: sound volumes, the window, the light quality, the
// frame-rate overlay and the difficulty. Read once from the settings store when the game starts
// (a stored value out of range is clamped and reported in one warning line), applied at once on
// every change and saved at once (each under its own "Options." key).
//
// What each one drives: the volumes the mixer's music and effects categories; the window the
// renderer's resolution (desktop windows only); the light quality the renderer's quality level;
// the overlay a frame-rate display kept across scenes; the difficulty the stats the round
// controller gives each zombie it sends (read there from the store); the mouse aiming, the damage
// numbers and the screen shake their HUD pieces (read there from the store, as the difficulty);
// the player's name the lobby (read there from the store when the player's button arrives).

#include <array>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/service.h"
#include "shared/options_keys.h"

namespace lf {

class GameObject;
class World;

struct WindowSize {
    int width;
    int height;
};

class GameOptions final : public Service {
public:
    static constexpr int kMaxVolume = 100;
    static constexpr int kDefaultMusicVolume = 70;
    static constexpr int kDefaultEffectsVolume = 80;
    static constexpr int kDefaultWindowSize = 1;  // 1280 x 720
    static constexpr std::array<WindowSize, 4> kWindowSizes{{{1024, 768}, {1280, 720}, {1600, 900}, {1920, 1080}}};

    explicit GameOptions(World& world) : world_(world) {}

    // Reads the store and applies everything. `applyWindow`: a desktop window whose size the
    // command line did not set takes the stored mode and size now.
    void Load(bool applyWindow);

    int musicVolume() const { return music_; }
    int effectsVolume() const { return effects_; }
    bool fullscreen() const { return fullscreen_; }
    int windowSize() const { return windowSize_; }
    int lightQuality() const { return lightQuality_; }
    bool showFps() const { return showFps_; }
    Difficulty difficulty() const { return difficulty_; }
    bool aimWithMouse() const { return aimWithMouse_; }
    bool damageNumbers() const { return damageNumbers_; }
    bool screenShake() const { return screenShake_; }
    // The player's own name (shared/player_name.h); empty: the player goes by its number.
    const std::string& playerName() const { return playerName_; }
    // Whether the window options mean anything here (a desktop; phones are always full screen).
    static bool HasWindowOptions();

    void SetMusicVolume(int percent);
    void SetEffectsVolume(int percent);
    void SetFullscreen(bool on);
    void SetWindowSize(int index);
    void SetLightQuality(int level);
    void SetShowFps(bool on);
    void SetDifficulty(Difficulty d);
    void SetAimWithMouse(bool on);
    void SetDamageNumbers(bool on);
    void SetScreenShake(bool on);
    // What the player typed, without the spaces at its ends; false (nothing changed) when that
    // is no player name.
    bool SetPlayerName(std::string_view typed);

    // The frame-rate overlay follows the option (made on the first frame it is asked for).
    void OnFrameStart() override;

private:
    int Read(const char* key, int low, int high, int fallback);
    void Store(const char* key, int value);
    void ApplyVolumes();
    void ApplyWindow();
    void ApplyLightQuality();
    void ReadPlayerName();

    World& world_;
    int music_ = kDefaultMusicVolume;
    int effects_ = kDefaultEffectsVolume;
    bool fullscreen_ = false;
    int windowSize_ = kDefaultWindowSize;
    int lightQuality_ = 2;
    bool showFps_ = false;
    Difficulty difficulty_ = Difficulty::Normal;
    bool aimWithMouse_ = true;
    bool damageNumbers_ = true;
    bool screenShake_ = true;
    std::string playerName_;
    Ref<GameObject> fpsOverlay_;
};

}  // namespace lf
