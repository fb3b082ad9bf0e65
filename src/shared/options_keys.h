#pragma once
// The player's options: keys of the settings store of their own (all "Options." + a name, so they
// never meet the keys the menus and the match pass to each other), their ranges and defaults.

namespace lf {

enum class Difficulty {
    Normal = 0,  // the round table's values
    Easy = 1,    // zombies strike softer and walk slower, on this phone only
};

// The difficulty a stored or chosen value names (anything unknown is Normal).
constexpr Difficulty DifficultyFromValue(int value) {
    return value == static_cast<int>(Difficulty::Easy) ? Difficulty::Easy : Difficulty::Normal;
}

// Easy: what the round controller multiplies into each zombie it sends.
inline constexpr float kEasyDamageFactor = 0.6f;
inline constexpr float kEasySpeedFactor = 0.85f;

namespace options_key {

inline constexpr const char* kMusicVolume = "Options.MusicVolume";      // 0..100 percent
inline constexpr const char* kEffectsVolume = "Options.EffectsVolume";  // 0..100 percent
inline constexpr const char* kFullscreen = "Options.Fullscreen";        // 0 windowed, 1 full screen
inline constexpr const char* kWindowSize = "Options.WindowSize";        // index into kWindowSizes
inline constexpr const char* kLightQuality = "Options.LightQuality";    // 0 low .. 2 high
inline constexpr const char* kShowFps = "Options.ShowFps";              // 0 hidden, 1 shown
inline constexpr const char* kDifficulty = "Options.Difficulty";        // a Difficulty
// The switches below are on when absent (1 on, 0 off). The features they drive read the store's
// value where they act, so a change in the Options panel applies at once.
inline constexpr const char* kAimWithMouse = "Options.AimWithMouse";    // the moving mouse turns the hero
inline constexpr const char* kDamageNumbers = "Options.DamageNumbers";  // numbers float off hit zombies
inline constexpr const char* kScreenShake = "Options.ScreenShake";      // the view shakes when the hero is hit
// A text: the player's name (shared/player_name.h); absent or empty: the player's number.
inline constexpr const char* kPlayerName = "Options.PlayerName";

}  // namespace options_key

}  // namespace lf
