#pragma once
// The match HUD controller on the scene object "InputManager": the hub between the screen and
// this phone's own hero. It creates (single player) or binds (LAN) the own hero, keeps the health
// and experience bars and their labels current, shows the level-up and repair buttons and the
// door hint box, and turns on the camera follow.
//
// The operations are grouped by what they serve, one source file per group: the own hero, bars
// and hints (input_manager.cpp), the start sequence, pause, defeat, leaving and the screenshot
// (input_manager_flow.cpp), the level-up panel (input_manager_panel.cpp) and the action wrappers
// with the joystick's movement (input_manager_actions.cpp).

#include <string>
#include <vector>

#include "hud/run_record.h"
#include "platform/world.h"

namespace lf {

class Input;
class Movement;

class InputManager : public Behaviour {
public:
    // --- the own hero
    std::string playerTemplate = "Player";  // template the single-player hero is made from
    Ref<GameObject> player;                 // this phone's own hero once created or bound
    Ref<Movement> playerScript;
    std::vector<Ref<GameObject>> players;  // every hero found by tag in a LAN match
    int ownedPlayer = 0;                   // "CurrentPlayer"
    int currentChar = 0;                   // "Character"

    // --- bars, labels and hint box (scene references)
    float hp = 0.0f, maxhp = 0.0f;
    Ref<GameObject> healthBar, expBar;     // objects with a Slider
    Ref<GameObject> healthText, expText;   // objects with a Label
    Ref<GameObject> levelUPButton;
    Ref<GameObject> botonArreglar;         // repair button
    Ref<GameObject> TextBox;               // door hint: TextBoxScript and an Animator

    // --- action buttons (scene references), shown by skill picks and cooled by presses
    Ref<GameObject> botonBasicMage, botonBasicWarr, botonBasicArcher;
    Ref<GameObject> botonSpell1Mage, botonPoisonMage, botonSpell2Mage;
    Ref<GameObject> botonSpell1Archer, botonSpell2Archer;
    // Named message (float seconds) that puts a shown button on cooldown.
    static constexpr const char* kPonerEnCd = "PonerEnCd";

    // --- start sequence, popups and the playing controls (scene references)
    bool Realstarted = false;  // the start sequence has begun
    bool started = false;      // round 1 has been started
    Ref<GameObject> pausePopUP, deathPopUp;                 // objects with an Animator
    Ref<GameObject> MaxRoundText, MaxZombieKillsText;       // the defeat popup's two lines
    Ref<GameObject> ScreenshotSavedText;                    // where the defeat screenshot went
    Ref<GameObject> RetryButton;                            // single player only
    Ref<GameObject> ShareButtonObject, OpenFolderButton;    // where each can serve (see LostGame)
    RunRecord run;                                          // round 1's start and the picks made
    Ref<GameObject> RoundBanner;                            // "Round N", RoundBannerScript
    Ref<GameObject> Blackness;                              // fade while the match loads
    Ref<GameObject> Spawner;                                // the round controller's object
    Ref<GameObject> TopBars;                                // bars and counters at the top
    Ref<GameObject> ExitButton;                             // the pause button
    Ref<GameObject> joystick;                               // the NewJoystick object

    // --- progression mirrors the hero writes (the level-up panel reads them)
    int Level = 0;
    int remainingLevels = 0;

    // --- level-up panel
    int LevelBeforeSkills = 0;  // picks made so far
    int selectedUpgrade = -1;   // skill selected in the panel; -1 for none
    std::string Description;
    // Icons (sprite names) of the skills picked for the five slots, copied into the upgrade boxes.
    std::string active1, active2, active3, pasive1, pasive2;
    Ref<GameObject> levelUPMenu;  // Animator: "ShowLvlUp", "HideLvlUp"
    Ref<GameObject> DescriptionText, CurrentLevelText, PassiveActiveText, RemainingLevelsText,
        YouAlsoGetText;
    Ref<GameObject> LevelItButton;      // Button + BotonLevelear
    Ref<GameObject> ExitLevelUpButton;  // not interactable until the first pick is made
    Ref<GameObject> levelText;          // the level number on the top bars
    Ref<GameObject> ParticulasLevelUp;
    Ref<GameObject> Level1Mage, Level2Mage, Level3Mage, Level4Mage, Level5Mage, Level6Mage, Level7Mage;
    Ref<GameObject> Level1Archer, Level2Archer, Level3Archer, Level4Archer, Level5Archer,
        Level6Archer, Level7Archer;
    Ref<GameObject> Level6MageText, Level7MageText, Level6ArcherText, Level7ArcherText;

    // Seconds a bar takes to slide to a new value (real time).
    static constexpr float kBarSlideSeconds = 0.2f;
    // Seconds the hint box takes to hide after its out animation starts.
    static constexpr float kTextBoxHideSeconds = 0.17f;

    // Binds the own hero (called by every hero's start) and turns the camera follow on.
    void GetPlayer();

    void setMaxHealthBar(float maxhealth);
    void UpdateHealthBar(float health);
    // exp: the filled fraction 0..1 of the current level.
    void UpdateExp(float exp);
    void ActivarLevelUP(int level);
    // Skill picks: show the own class's button of the slot.
    void ActivarBotonBasic();
    // `icon` (a sprite name; null keeps the built one) shows which of the slot's two options the
    // button fires: the Archer's volley or power shot, either class's freeze or trap.
    void UnlockBotonSpell1(const char* icon = nullptr);
    void UnlockBotonSpellPoison();
    void UnlockBotonSpell2(const char* icon = nullptr);
    // Presses: cooldown of `cd` seconds on the shown buttons of the slot.
    void DesactivarBotonBasic(float cd);
    void DesactivarBotonSpell1(float cd);
    void DesactivarBotonSpell2(float cd);
    void DesactivarLevelUP();
    void ActivarBotonArreglar();
    void DesactivarBotonArreglar();
    // The repair button's click: the own hero repairs the window it touches.
    void ArreglarVentana();
    // puerta: the door the hero touches; its opening round is shown.
    void ActivarTextBox(GameObject* puerta);
    void DesactivarTextBox();

    // Slides the slider of `barra` to `Wantedvalue` over `timeToDoIt` seconds of real time.
    Sequence Updatebar(Ref<GameObject> barra, float Wantedvalue, float timeToDoIt);

    // --- start sequence (real time), pause, defeat, leaving
    static constexpr float kFirstWaitSeconds = 1.0f;   // loading fade before the first pick
    static constexpr float kSecondWaitSeconds = 0.5f;  // after the first pick, before round 1
    void RealStart();
    // Waits `time` seconds of real time, then FinishStart (starting 1) or FinishStart2 (2).
    Sequence waitTime(float time, float freezeTime, int starting);
    void FinishStart();
    void FinishStart2();
    // Pausing stops game time and shows the pause popup; a level-up panel opened while paused
    // opens above the popup and closing it returns to the pause with game time still stopped.
    void Pause();
    void Unpause();
    // Escape / start: pauses while playing, resumes while paused, nothing otherwise.
    void TogglePause();
    bool paused() const { return paused_; }
    void LostGame(int round, int zombieskilled);
    void ExitPressed();
    void ContinuePressed();
    // The defeat popup's Retry: the same single-player match again, straight away.
    void RetryPressed();
    // The window lost focus or the app went to the background: a single-player match pauses
    // (a LAN match goes on, its connection kept).
    void FocusLost();
    bool levelPanelOpen() const { return levelPanelOpen_; }
    // Saves the screen as "Game<MatchNumber>.png" in the data folder and shows where on the
    // defeat popup; false when it failed. After a defeat the picture is the last frame of play
    // (kept by LostGame), not the popup over it.
    bool TakeScreenshot();
    // Shows the data folder, where the screenshots are, with the system's file browser.
    bool OpenScreenshotFolder();
    // The full path of the last saved screenshot; empty before one is saved.
    const std::string& screenshotPath() const { return screenshotPath_; }

    // --- level-up panel
    // Picks already made: Level - remainingLevels.
    int PicksMade() const { return Level - remainingLevels; }
    void LevelUPPressed();
    void SkillInfoPressed(int skill);
    void LevelItPressed();
    void ChangeLevelBox();
    void LevelUPClose();
    // Whether `skill` may be confirmed now (the pick schedule); -1 and unknown ids never.
    bool SkillAllowed(int skill) const;
    // The description of `skill` for the own class; null when it keeps the previous text.
    const char* SkillDescription(int skill) const;
    // Level box `box` (1..7) of the own class; null for the Warrior.
    GameObject* LevelBox(int box) const;

    // --- action wrappers (the buttons' clicks)
    void Shoot();
    void Swing();
    void ShootArrow();
    void CastFire();
    void CastPoison();
    void ShootVolley();
    void CastFreeze();
    void SetTrap();

    void OnStart() override;
    void OnTick() override;
    void OnPhysicsTick() override;

private:
    bool secondWaitStarted_ = false;  // the 0.5 s wait before round 1 runs only once
    bool paused_ = false;
    bool levelPanelOpen_ = false;
    Input* devices_ = nullptr;
    bool defeated_ = false;
    std::string screenshotPath_;
    void ShowPlayingControls();
    void RaisePanelAbovePause();
    // Desktop aiming: the right stick, or the mouse pointer over the map while the mouse is used.
    void AimOwnHero();
    bool moving_ = false;             // the stick was deflected at the last physics tick
    void UseAbility(int ability);
    void SetPanelTexts();
    void BindOwnHero();
    void EnableCameraFollow();

    std::vector<GameObject*> heroScratch_;
};

}  // namespace lf
