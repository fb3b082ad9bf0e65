#include "game/hud_builder.h"

#include "game/hud_cues.h"
#include "game/hud_lan_panels.h"
#include "game/hud_panels.h"
#include "game/hud_widgets.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "game/options_builder.h"
#include "hud/boton_levelear.h"
#include "hud/boton_select_skill.h"
#include "hud/boton_stay_pressed.h"
#include "hud/botonconcd.h"
#include "hud/button_auto_disable.h"
#include "hud/button_selector_parent.h"
#include "hud/camerafollow.h"
#include "hud/color_change.h"
#include "hud/damage_texture.h"
#include "hud/input_manager.h"
#include "hud/key_hint.h"
#include "hud/key_binding.h"
#include "hud/new_joystick.h"
#include "hud/key_prompt.h"
#include "hud/round_banner.h"
#include "hud/window_alerts.h"
#include "hud/share_button.h"
#include "hud/skill_button_indicator.h"
#include "hud/text_box_script.h"
#include "menu/options_panel.h"
#include "platform/animation/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "shared/codes.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "shared/tags.h"


namespace lf {

using namespace hud_build;

namespace {

// --- action buttons --------------------------------------------------------------------------

struct ActionSlot {
    glm::vec2 position;  // from the bottom-right corner
    float size;
};
constexpr ActionSlot kBasicSlot{{-130.0f, 130.0f}, 170.0f};
constexpr ActionSlot kSpell1Slot{{-320.0f, 96.0f}, 120.0f};
constexpr ActionSlot kSpell2Slot{{-112.0f, 318.0f}, 120.0f};
constexpr ActionSlot kRepairSlot{{-300.0f, 262.0f}, 104.0f};
constexpr ActionSlot kLevelUpSlot{{-300.0f, 424.0f}, 112.0f};

// A round cooldown button. The object's own picture is the button's back, dimmed but always
// there, so a cooling button keeps its shape; the bright face over it refills (radial) as the
// cooldown runs. The icon tells the skill and stays readable throughout. The countdown (the
// first label) sits inside the button on a dark disc, small enough for "14.41"; a small label
// under it names its key, for keyboard players only. Hidden until its skill is picked.
GameObject& ActionButton(World& w, const char* name, GameObject& parent, ActionSlot slot, const char* icon,
                         const char* keyHint, Ref<InputManager> hud, void (InputManager::*wrapper)(),
                         bool holdRepeats) {
    GameObject& o = Element(w, name, parent, {1.0f, 0.0f}, {slot.size, slot.size}, slot.position);
    AddImage(o, kRoundButton, kCoolingBack, true);
    GameObject& faceObject = Stretched(w, "Face", o);
    Image& face = AddImage(faceObject, kRoundButton);
    face.type = ImageType::Filled;
    face.fillMethod = FillMethod::Radial360;
    GameObject& iconObject = Element(w, "Icon", o, {0.5f, 0.5f}, {slot.size * 0.56f, slot.size * 0.56f});
    AddImage(iconObject, icon);
    GameObject& count = Element(w, "Countdown", o, {0.5f, 0.5f}, {slot.size * 0.7f, slot.size * 0.7f});
    AddImage(count, kRoundButton, kCountdownBack);
    GameObject& countText = Stretched(w, "Text", count);
    AddLabel(countText, "", static_cast<int>(slot.size * 0.2f), TextAlign::MiddleCenter, true, kCooldownText)
        .wrap = false;  // "14.41" stays on one line inside the disc
    GameObject& hint = Element(w, "Key", o, {0.5f, 0.0f}, {slot.size, 24.0f}, {0.0f, 4.0f});
    AddLabel(hint, keyHint, 18, TextAlign::MiddleCenter, true, kDimText);
    hint.AddComponent<KeyHint>();
    Button& button = o.AddComponent<Button>();
    // While cooling the back stays solid: the dim tint above already says "not yet".
    button.colors.disabledColor = {1.0f, 1.0f, 1.0f, 1.0f};
    button.navigable = false;  // playing controls have keys of their own
    OnClick(button, hud, [wrapper](InputManager& h) { (h.*wrapper)(); });
    auto& cd = o.AddComponent<botonconcd>();
    cd.conHoldDown = holdRepeats;
    cd.image = &face;
    cd.cdGroup = &count;
    o.SetActive(false);
    return o;
}

// --- bars ----------------------------------------------------------------------------------

GameObject& Bar(World& w, const char* name, GameObject& parent, glm::vec2 position, glm::vec2 size,
                Color fill, Ref<GameObject>& textOut) {
    GameObject& o = Element(w, name, parent, {0.0f, 1.0f}, size, position);
    o.GetComponent<RectTransform>()->pivot = {0.0f, 0.5f};
    AddImage(o, nullptr, kBarBack);
    GameObject& area = Stretched(w, "FillArea", o);
    area.GetComponent<RectTransform>()->Stretch({5, 5}, {5, 5});
    GameObject& f = Stretched(w, "Fill", area);
    AddImage(f, nullptr, fill);
    GameObject& frame = Stretched(w, "Frame", o);
    AddImage(frame, "ui/bar_frame");
    GameObject& t = Stretched(w, "Text", o);
    AddLabel(t, "", static_cast<int>(size.y * 0.7f), TextAlign::MiddleCenter, true);
    textOut = &t;
    auto& slider = o.AddComponent<Slider>();
    slider.interactable = false;  // a display, not a control
    slider.fillRect = f.GetComponent<RectTransform>();
    return o;
}

}  // namespace

GameObject& BuildHud(World& w, GameObject* spawner) {
    World::BuildScope build(w);
    const auto character = static_cast<Character>(w.settings.GetInt(settings_key::kCharacter));

    GameObject& im = w.CreateObject(object_name::kInputManager);
    auto& hud = im.AddComponent<InputManager>();
    Ref<InputManager> ref = &hud;
    hud.flow.Spawner = spawner;
    hud.currentChar = static_cast<int>(character);

    GameObject& canvas = w.CreateObject(hud_object::kHudCanvas);
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>().sortingOrder = 10;

    // The red hit overlay (under everything else of the HUD).
    GameObject& overlay = Stretched(w, "DamageTexture", canvas);
    overlay.tag = tag::kDmgTexture;
    AddImage(overlay, nullptr, {0.75f, 0.125f, 0.125f, 0.28f}).SetEnabled(false);
    overlay.AddComponent<damageTexture>();

    // The top bars: the scene's round labels group when there is one.
    GameObject* top = w.Find("TopBars");
    if (top == nullptr) {
        top = &Stretched(w, "TopBars", canvas);
    }
    hud.flow.TopBars = top;
    GameObject& health = Bar(w, hud_object::kHealthBar, *top, {24.0f, -86.0f}, {380.0f, 34.0f}, kHealth, hud.healthText);
    AddAnimator(health, "hud_health_bar");
    health.AddComponent<colorChange>();
    hud.healthBar = &health;
    GameObject& exp = Bar(w, hud_object::kExpBar, *top, {24.0f, -124.0f}, {380.0f, 26.0f}, kExperience, hud.expText);
    hud.expBar = &exp;
    GameObject& levelBadge = Element(w, "Level", *top, {0.0f, 1.0f}, {64.0f, 64.0f}, {448.0f, -104.0f});
    AddImage(levelBadge, kRoundButton, kGold);
    GameObject& levelNumber = Stretched(w, "LevelText", levelBadge);
    AddLabel(levelNumber, "0", 28, TextAlign::MiddleCenter, true);
    hud.panel.levelText = &levelNumber;

    // Level-up button, shown while picks are owed: large, by the right thumb above the spell
    // buttons, and pulsing with a gold glow so that an owed pick is not missed.
    GameObject& levelUp = Element(w, hud_object::kLevelUpButton, canvas, {1.0f, 0.0f},
                                  {kLevelUpSlot.size, kLevelUpSlot.size}, kLevelUpSlot.position);
    AddImage(levelUp, kRoundButton, {}, true);
    GameObject& glow = Element(w, "Glow", levelUp, {0.5f, 0.5f}, {kLevelUpSlot.size * 0.86f, kLevelUpSlot.size * 0.86f});
    AddImage(glow, "hud/glow", {kGold.r, kGold.g, kGold.b, 0.5f});
    GameObject& levelUpIcon = Element(w, "Icon", levelUp, {0.5f, 0.5f}, {kLevelUpSlot.size * 0.5f, kLevelUpSlot.size * 0.5f});
    AddImage(levelUpIcon, "hud/icon_levelup");
    GameObject& levelUpKey = Element(w, "Key", levelUp, {0.5f, 0.0f}, {kLevelUpSlot.size, 24.0f}, {0.0f, 4.0f});
    AddLabel(levelUpKey, "Tab", 18, TextAlign::MiddleCenter, true, kDimText);
    levelUpKey.AddComponent<KeyHint>();
    AddAnimator(levelUp, "hud_levelup");
    Button& levelUpButton = levelUp.AddComponent<Button>();
    levelUpButton.navigable = false;
    OnClick(levelUpButton, ref, [](InputManager& h) { h.LevelUPPressed(); });
    Keys(levelUp, Key::Tab, Key::Unknown, PadButton::Back);
    levelUp.SetActive(false);
    hud.buttons.levelUPButton = &levelUp;

    // The pause button, top right under the alive counter.
    GameObject& pause = Element(w, hud_object::kExitButton, canvas, {1.0f, 1.0f}, {72.0f, 72.0f}, {-60.0f, -104.0f});
    AddImage(pause, kRoundButton, {}, true);
    AddImage(Element(w, "Icon", pause, {0.5f, 0.5f}, {40.0f, 40.0f}), "hud/icon_pause");
    Button& pauseButton = pause.AddComponent<Button>();
    pauseButton.navigable = false;
    OnClick(pauseButton, ref, [](InputManager& h) { h.Pause(); });
    hud.flow.ExitButton = &pause;
    // Escape and start toggle the pause through an always-present, invisible control.
    GameObject& pauseKey = Element(w, "PauseKey", canvas, {0.0f, 0.0f}, {0.0f, 0.0f});
    OnClick(pauseKey.AddComponent<Button>(), ref, [](InputManager& h) { h.TogglePause(); });
    Keys(pauseKey, Key::Escape, Key::Unknown, PadButton::Start);

    // Door hint box.
    GameObject& box = Element(w, "TextBox", canvas, {0.5f, 1.0f}, {620.0f, 76.0f}, {0.0f, -200.0f});
    AddImage(box, kPanelSprite);
    box.AddComponent<CanvasGroup>();
    AddAnimator(box, kPopupSet);
    box.AddComponent<TextBoxScript>();
    GameObject& boxText = Stretched(w, "Text", box);
    AddLabel(boxText, "", 28, TextAlign::MiddleCenter, true);
    box.SetActive(false);
    hud.TextBox = &box;

    // Floating joystick over the left part of the screen.
    GameObject& stick = w.CreateObject(hud_object::kJoystick, &canvas);
    stick.AddComponent<RectTransform>().Stretch({0.0f, 0.0f}, {640.0f, 200.0f});
    AddImage(stick, nullptr, {0.0f, 0.0f, 0.0f, 0.0f}, true);  // catches the thumb anywhere in the area
    GameObject& base = Element(w, object_name::kJoystickBackground, stick, {0.0f, 0.0f}, {220.0f, 220.0f}, {200.0f, 190.0f});
    AddImage(base, "ui/joystick_base");
    GameObject& knob = Element(w, object_name::kJoystickTip, base, {0.5f, 0.5f}, {104.0f, 104.0f});
    AddImage(knob, "ui/joystick_tip");
    stick.AddComponent<NewJoystick>().MovementRange = 100;
    stick.SetActive(false);
    hud.flow.joystick = &stick;

    // Round action buttons on the right; keys and gamepad buttons follow README.md.
    const PadButton padA = PadButton::A, padX = PadButton::X, padY = PadButton::Y, padB = PadButton::B;
    auto action = [&](Ref<GameObject>& slot, const char* name, ActionSlot place, const char* icon, const char* hint,
                      void (InputManager::*wrapper)(), Key key, Key alt, PadButton pad, bool hold) {
        GameObject& o = ActionButton(w, name, canvas, place, icon, hint, ref, wrapper, hold);
        Keys(o, key, alt, pad);
        slot = &o;
    };
    action(hud.buttons.botonBasicMage, "botonBasicMage", kBasicSlot, "ui/icon_bolt", "Space", &InputManager::Shoot,
           Key::Space, Key::J, padA, true);
    // The sword has no cooldown on its button: a press is one swing.
    action(hud.buttons.botonBasicWarr, "botonBasicWarr", kBasicSlot, "hud/icon_sword", "Space", &InputManager::Swing,
           Key::Space, Key::J, padA, false);
    action(hud.buttons.botonBasicArcher, "botonBasicArcher", kBasicSlot, "hud/icon_arrow", "Space",
           &InputManager::ShootArrow, Key::Space, Key::J, padA, true);
    action(hud.buttons.botonSpell1Mage, "botonSpell1Mage", kSpell1Slot, "hud/icon_fire", "K", &InputManager::CastFire,
           Key::K, Key::Unknown, padX, false);
    action(hud.buttons.botonPoisonMage, "botonPoisonMage", kSpell1Slot, "hud/icon_poison", "K", &InputManager::CastPoison,
           Key::K, Key::Unknown, padX, false);
    action(hud.buttons.botonSpell1Archer, "botonSpell1Archer", kSpell1Slot, "hud/icon_volley", "K",
           &InputManager::ShootVolley, Key::K, Key::Unknown, padX, false);
    action(hud.buttons.botonSpell2Mage, "botonSpell2Mage", kSpell2Slot, "hud/icon_freeze", "L", &InputManager::CastFreeze,
           Key::L, Key::Unknown, padY, false);
    action(hud.buttons.botonSpell2Archer, "botonSpell2Archer", kSpell2Slot, "hud/icon_trap", "L", &InputManager::SetTrap,
           Key::L, Key::Unknown, padY, false);

    // Repair button: repeats while held, like holding a hammer to the boards.
    GameObject& repair = Element(w, "botonArreglar", canvas, {1.0f, 0.0f}, {kRepairSlot.size, kRepairSlot.size},
                                 kRepairSlot.position);
    AddImage(repair, kRoundButton, {}, true);
    AddImage(Element(w, "Icon", repair, {0.5f, 0.5f}, {60.0f, 60.0f}), "hud/icon_repair");
    GameObject& repairKey = Element(w, "Key", repair, {0.5f, 0.0f}, {104.0f, 24.0f}, {0.0f, 4.0f});
    AddLabel(repairKey, "E", 18, TextAlign::MiddleCenter, true, kDimText);
    repairKey.AddComponent<KeyHint>();
    Button& repairButton = repair.AddComponent<Button>();
    repairButton.navigable = false;
    OnClick(repairButton, ref, [](InputManager& h) { h.ArreglarVentana(); });
    repair.AddComponent<BotonStayPressed>();
    // The prompt beside it while the hero is at a window to mend.
    GameObject& prompt = Element(w, "RepairPrompt", repair, {0.5f, 1.0f}, {300.0f, 44.0f}, {0.0f, 30.0f});
    AddImage(prompt, kPanelSprite, {0.55f, 0.5f, 0.45f, 0.9f});
    TextIn(w, prompt, "Text", "E / B to repair", 24, TextAlign::MiddleCenter, true);
    repair.AddComponent<KeyPrompt>().text = &prompt;
    Keys(repair, Key::E, Key::Unknown, padB);
    repair.SetActive(false);
    hud.buttons.botonArreglar = &repair;

    BuildRoundBanner(w, canvas, hud);
    BuildPlayCues(w, canvas, hud);
    // Markers at the screen edge for windows under attack out of sight (over the banner).
    Stretched(w, "WindowAlerts", canvas).AddComponent<WindowAlerts>();
    // The level-up panel over the banner and the markers: it can open while "Round N" shows.
    BuildLevelUpPanel(w, canvas, hud, character);
    BuildPausePopup(w, canvas, hud, pauseKey.GetComponent<Button>());
    BuildDefeatPopup(w, canvas, hud);
    if (w.settings.GetInt(settings_key::kMultiplayer) == 1) BuildLanPanels(w, canvas, hud);

    // The loading fade covers everything until the first pick.
    GameObject& black = Stretched(w, "Blackness", canvas);
    AddImage(black, nullptr, {0.02f, 0.02f, 0.03f, 1.0f}, true);
    black.AddComponent<CanvasGroup>();
    AddAnimator(black, kPopupSet);
    GameObject& loading = Element(w, "Loading", black, {0.5f, 0.5f}, {600.0f, 80.0f});
    AddLabel(loading, "Lanternfall", 54, TextAlign::MiddleCenter, true, kGold);
    hud.flow.Blackness = &black;

    if (GameObject* camera = w.Find("Main Camera"))
        if (auto* follow = camera->GetComponent<camerafollow>()) follow->inputManager = &im;
    return im;
}

}  // namespace lf
