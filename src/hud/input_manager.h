#pragma once
// The match HUD controller on the scene object "InputManager": the hub between the screen and
// this phone's own hero. It creates (single player) or binds (LAN) the own hero, keeps the health
// and experience bars and their labels current, shows the level-up and repair buttons and the
// door hint box, and turns on the camera follow.
//
// The operations are grouped by what they serve; the start sequence, the level-up panel, the
// action buttons and the popups join the same class as further groups.

#include <string>
#include <vector>

#include "platform/world.h"

namespace lf {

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

    // --- progression mirrors the hero writes (the level-up panel reads them)
    int Level = 0;
    int remainingLevels = 0;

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
    void UnlockBotonSpell1();
    void UnlockBotonSpellPoison();
    void UnlockBotonSpell2();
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

    void OnStart() override;

private:
    void BindOwnHero();
    void EnableCameraFollow();

    std::vector<GameObject*> heroScratch_;
};

}  // namespace lf
