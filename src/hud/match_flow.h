#pragma once
// Where the match stands for the HUD: the start sequence (loading fade, the compulsory first pick,
// the wait before round 1), playing, paused, the level-up panel open, defeated. It holds the scene
// objects each phase shows or hides; the HUD's operations move it from phase to phase.

#include "hud/run_record.h"
#include "platform/game_object.h"

namespace lf {

class World;

class MatchFlow {
public:
    static constexpr float kFirstWaitSeconds = 1.0f;   // loading fade before the first pick
    static constexpr float kSecondWaitSeconds = 0.5f;  // after the first pick, before round 1

    bool Realstarted = false;  // the start sequence has begun
    bool started = false;      // round 1 has been started
    bool paused = false;
    bool levelPanelOpen = false;
    bool defeated = false;
    bool secondWaitStarted = false;  // the wait before round 1 runs only once

    // Scene references, set by the HUD builder.
    Ref<GameObject> pausePopUP, deathPopUp;            // objects with an Animator
    Ref<GameObject> MaxRoundText, MaxZombieKillsText;  // the defeat popup's two lines
    Ref<GameObject> ScreenshotSavedText;               // where the defeat screenshot went
    Ref<GameObject> RetryButton;                       // single player only
    Ref<GameObject> WatchButton;                       // a LAN match only: watch a teammate
    Ref<GameObject> ShareButtonObject, OpenFolderButton;  // where each can serve (ShowDefeat)
    RunRecord run;                                        // round 1's start and the picks made
    Ref<GameObject> RoundBanner;                       // "Round N", RoundBannerScript
    Ref<GameObject> Blackness;                         // fade while the match loads
    Ref<GameObject> Spawner;                           // the round controller's object
    Ref<GameObject> TopBars;                           // bars and counters at the top
    Ref<GameObject> ExitButton;                        // the pause button
    Ref<GameObject> joystick;                          // the NewJoystick object
    // A LAN match: the bar shown while a fallen player watches a teammate (TeammateWatch), the
    // host's question before its leave ends the match, and the end of the match for everyone.
    Ref<GameObject> watchBar, leaveQuestion, matchEndPopup;
    bool matchOver = false;  // the end of the LAN match is shown

    // The joystick and the pause button: shown while playing, hidden under popups and the panel.
    void ShowPlayingControls(bool shown);
    // The top bars and the pause button (hidden until round 1).
    void ShowTopBars(bool shown);
    // Puts `panel` above the pause popup when both share a parent and it lies below.
    void RaiseAbovePause(GameObject* panel) const;
    // The defeat popup's lines, its Retry only in single player (Watch in a LAN match in its
    // place), and Share only where something takes the picture (a phone's share sheet) or else
    // Open folder (a desktop).
    void ShowDefeat(int round, int zombieskilled, bool singlePlayer);
    // The playing controls that go for good at the defeat (the action buttons are the buttons').
    void DestroyPlayingControls(World& world);
};

}  // namespace lf
