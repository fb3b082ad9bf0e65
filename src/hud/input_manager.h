#pragma once
// The match HUD controller on the scene object "InputManager": the hub between the screen and
// this phone's own hero. It creates (single player) or binds (LAN) the own hero, keeps the health
// and experience bars and their labels current, shows the level-up and repair buttons and the
// door hint box, and turns on the camera follow.
//
// The operations are grouped by what they serve, one source file per group: the own hero, bars
// and hints (input_manager.cpp), the start sequence, pause, defeat, leaving and the screenshot
// (input_manager_flow.cpp), watching, the host's leave question and the end of a LAN match
// (input_manager_lan.cpp), the level-up panel (input_manager_panel.cpp), the buttons the hero's
// picks and presses use (input_manager_buttons.cpp), the action wrappers with the joystick's
// movement (input_manager_actions.cpp) and what it hears from the own hero and the round
// controller (input_manager_events.cpp). Their data and the rules that touch only it live in the
// parts below (action_buttons.h, match_flow.h, level_up_panel.h).

#include <string>
#include <vector>

#include "hud/action_buttons.h"
#include "hud/level_up_panel.h"
#include "hud/match_flow.h"
#include "platform/signal.h"
#include "platform/world.h"

namespace lf {

class Input;
class Movement;
struct MatchResult;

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
    Ref<GameObject> TextBox;               // door hint: TextBoxScript and an Animator

    // --- the HUD's parts, one job each: the action, repair and level-up buttons; where the
    // match stands (start sequence, pause, defeat) with what each phase shows; the level-up panel
    ActionButtons buttons;
    MatchFlow flow;
    LevelUpPanel panel;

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
    bool paused() const { return flow.paused; }
    void LostGame(int round, int zombieskilled);
    void ExitPressed();
    void ContinuePressed();
    // The defeat popup's Retry: the same single-player match again, straight away.
    void RetryPressed();

    // --- a LAN match (input_manager_lan.cpp)
    // The defeat popup's Watch: the popup goes and the camera follows a living teammate; Next
    // switches to another, Back returns to the popup.
    void WatchPressed();
    void NextTeammatePressed();
    void StopWatchingPressed();
    // The answers to "Leaving ends the match for everyone.".
    void LeaveConfirmed();
    void LeaveCancelled();
    bool leaveQuestionShown() const { return leaveAsked_; }
    // Every hero has fallen: the end of the match goes over whatever was shown.
    void ShowMatchEnd(const MatchResult& result);
    // The window lost focus or the app went to the background: a single-player match pauses
    // (a LAN match goes on, its connection kept).
    void FocusLost();
    bool levelPanelOpen() const { return flow.levelPanelOpen; }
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
    int PicksMade() const { return panel.PicksMade(); }
    void LevelUPPressed();
    void SkillInfoPressed(int skill);
    void LevelItPressed();
    void ChangeLevelBox();
    void LevelUPClose();
    // Whether `skill` may be confirmed now (the pick schedule); -1 and unknown ids never.
    bool SkillAllowed(int skill) const { return panel.SkillAllowed(skill); }
    // The description of `skill` for the own hero's class and picks, from the skill table (the
    // values before and after the pick); empty when the text stays as it was (the Warrior).
    std::string SkillDescription(int skill) const;
    // A skill card pressed: selects it; from the keys or the pad (the card carries the navigation
    // selection) it also confirms the pick when the schedule allows it.
    void SkillCardPressed(int skill, bool fromNavigation);
    // Kills the own hero still needs for its next level (and with it the next pick).
    int KillsToNextPick() const;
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

    // Listens to the own hero's events and the match's defeat (input_manager_events.cpp).
    void OnCreate() override;
    // kHeroStarted from this phone's own hero: it is taken as the one shown (GetPlayer).
    bool OnMessage(std::string_view name, const MessageArg& arg) override;
    void OnStart() override;
    void OnTick() override;
    void OnPhysicsTick() override;

private:
    // Leaves the match for the menu (a LAN match's connection first).
    void LeaveMatch();
    // Shows the leave question when leaving needs the player's yes first (the host of a LAN match
    // whose teammates still stand: its leave ends the match for everyone); true when it is asked.
    bool AskBeforeLeaving();
    bool leaveAsked_ = false;
    std::vector<Connection> listening_;
    Input* devices_ = nullptr;
    std::string screenshotPath_;
    // Desktop aiming: the right stick, or the mouse pointer over the map while the mouse moves
    // (Input::mouseAiming) and "Options.AimWithMouse" is on.
    void AimOwnHero();
    bool moving_ = false;             // the stick was deflected at the last physics tick
    void UseAbility(int ability);
    void BindOwnHero();
    void EnableCameraFollow();

    std::vector<GameObject*> heroScratch_;
    // The panel's counters, controls and the selection's text again (the picks owed changed).
    void RefreshPanel();
    // The description follows the navigation selection over the skill cards.
    void FollowCardSelection();
    const void* followedCard_ = nullptr;
};

}  // namespace lf
