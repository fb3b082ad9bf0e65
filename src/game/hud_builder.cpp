#include "game/hud_builder.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <SDL.h>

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

namespace {

// Interface colours of the art guide.
constexpr Color kText{0.91f, 0.85f, 0.69f, 1.0f};         // #E8D9B0
constexpr Color kDimText{0.55f, 0.50f, 0.42f, 1.0f};
constexpr Color kHealth{0.72f, 0.20f, 0.16f, 1.0f};       // #B8322A
constexpr Color kExperience{0.29f, 0.60f, 0.35f, 1.0f};   // #4A9A5A
constexpr Color kBarBack{0.08f, 0.07f, 0.06f, 0.85f};
constexpr Color kGold{0.91f, 0.69f, 0.29f, 1.0f};         // #E8B04A
constexpr Color kCooldownText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kCoolingBack{0.62f, 0.60f, 0.58f, 1.0f};    // the part of a button still cooling
constexpr Color kCountdownBack{0.06f, 0.05f, 0.05f, 0.74f};  // behind the countdown's digits

constexpr const char* kPanelSprite = "ui/panel";
constexpr const char* kRoundButton = "ui/button_round";
constexpr const char* kPopupSet = "ui_popup";  // starts hidden (alpha 0)
constexpr const char* kPanelSet = "ui_panel";  // starts shown

GameObject& Element(World& w, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 position = {0, 0}) {
    GameObject& o = w.CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Anchor(anchor, size, position);
    return o;
}

GameObject& Stretched(World& w, const char* name, GameObject& parent) {
    GameObject& o = w.CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Stretch();
    return o;
}

Image& AddImage(GameObject& o, const char* sprite, Color color = {}, bool raycast = false) {
    auto& image = o.AddComponent<Image>();
    if (sprite != nullptr) image.sprite = sprite;
    image.color = color;
    image.raycastTarget = raycast;
    if (sprite != nullptr && std::string_view(sprite) == kPanelSprite) {
        image.type = ImageType::Sliced;
        image.sliceBorder = 20.0f;
    }
    return image;
}

Label& AddLabel(GameObject& o, std::string text, int size, TextAlign align = TextAlign::MiddleCenter,
                bool bold = false, Color color = kText) {
    auto& label = o.AddComponent<Label>();
    label.text.reserve(48);  // room for the values written during play
    label.text = std::move(text);
    label.fontSize = size;
    label.alignment = align;
    label.bold = bold;
    label.color = color;
    label.raycastTarget = false;
    return label;
}

// A label filling its parent.
Label& TextIn(World& w, GameObject& parent, const char* name, std::string text, int size,
              TextAlign align = TextAlign::MiddleCenter, bool bold = false, Color color = kText) {
    return AddLabel(Stretched(w, name, parent), std::move(text), size, align, bold, color);
}

Animator& AddAnimator(GameObject& o, const char* set) {
    auto& animator = o.AddComponent<Animator>();
    animator.animationSet = set;
    return animator;
}

// A panel-framed text button.
Button& TextButton(World& w, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                   glm::vec2 position, const char* text, int fontSize = 28) {
    GameObject& o = Element(w, name, parent, anchor, size, position);
    AddImage(o, kPanelSprite, {}, true);
    TextIn(w, o, "Text", text, fontSize, TextAlign::MiddleCenter, true);
    return o.AddComponent<Button>();
}

template <class F>
void OnClick(Button& button, Ref<InputManager> hud, F f) {
    button.onClick.AddListener([hud, f] {
        if (InputManager* h = hud.get()) f(*h);
    });
}

void Keys(GameObject& o, SDL_Scancode key, SDL_Scancode alt, SDL_GameControllerButton pad) {
    auto& binding = o.AddComponent<KeyBinding>();
    binding.key = key;
    binding.altKey = alt;
    binding.padButton = pad;
}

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

// --- level-up panel ------------------------------------------------------------------------

struct SkillEntry {
    int id;
    const char* name;
    const char* icon;
};

GameObject& LevelBox(World& w, GameObject& parent, const char* name, const char* title,
                     std::initializer_list<SkillEntry> skills, Ref<InputManager> hud, Ref<GameObject>* titleOut) {
    GameObject& box = Element(w, name, parent, {0.0f, 0.5f}, {560.0f, 300.0f}, {310.0f, 10.0f});
    box.AddComponent<CanvasGroup>();
    AddAnimator(box, kPanelSet);
    GameObject& t = Element(w, "Title", box, {0.5f, 1.0f}, {560.0f, 44.0f}, {0.0f, -22.0f});
    AddLabel(t, title, 30, TextAlign::MiddleCenter, true, kGold);
    if (titleOut != nullptr) *titleOut = &t;
    GameObject& row = Element(w, "Row", box, {0.5f, 0.5f}, {560.0f, 230.0f}, {0.0f, -30.0f});
    auto& selector = row.AddComponent<ButtonSelectorParent>();
    const float step = 180.0f;
    const float first = -step * 0.5f * static_cast<float>(skills.size() - 1);
    int i = 0;
    for (const SkillEntry& skill : skills) {
        GameObject& b = Element(w, "Skill", row, {0.5f, 0.5f}, {160.0f, 210.0f}, {first + step * i++, 0.0f});
        AddImage(b, kPanelSprite, {}, true);
        GameObject& glow = Element(w, "Selected", b, {0.5f, 0.5f}, {176.0f, 226.0f});
        AddImage(glow, kPanelSprite, {kGold.r, kGold.g, kGold.b, 0.45f});
        glow.SetActive(false);
        GameObject& icon = Element(w, "Icon", b, {0.5f, 1.0f}, {110.0f, 110.0f}, {0.0f, -72.0f});
        AddImage(icon, skill.icon);
        icon.AddComponent<SkillButtonIndicator>().ID = skill.id;  // the row's start copies it too
        GameObject& n = Element(w, "Name", b, {0.5f, 0.0f}, {150.0f, 70.0f}, {0.0f, 44.0f});
        AddLabel(n, skill.name, 20, TextAlign::MiddleCenter, true).wrap = true;
        auto& select = b.AddComponent<BotonSelectSkill>();
        select.ID = skill.id;
        select.Particles = &glow;
        select.Selected = {1.0f, 0.93f, 0.75f, 1.0f};
        Button& button = b.AddComponent<Button>();
        const int id = skill.id;
        Ref<ButtonSelectorParent> rowRef = &selector;
        button.onClick.AddListener([hud, rowRef, id] {
            if (rowRef) rowRef->NewSelection(id);
            if (hud) hud->SkillInfoPressed(id);
        });
    }
    return box;
}

void BuildLevelBoxes(World& w, GameObject& panel, InputManager& hud, Character c) {
    Ref<InputManager> ref = &hud;
    const bool mage = c == Character::Mage;
    Ref<GameObject>* boxes[7];
    Ref<GameObject>* titles[2];
    if (mage) {
        Ref<GameObject>* b[] = {&hud.Level1Mage, &hud.Level2Mage, &hud.Level3Mage, &hud.Level4Mage,
                                &hud.Level5Mage, &hud.Level6Mage, &hud.Level7Mage};
        std::copy(std::begin(b), std::end(b), boxes);
        titles[0] = &hud.Level6MageText;
        titles[1] = &hud.Level7MageText;
    } else {
        Ref<GameObject>* b[] = {&hud.Level1Archer, &hud.Level2Archer, &hud.Level3Archer, &hud.Level4Archer,
                                &hud.Level5Archer, &hud.Level6Archer, &hud.Level7Archer};
        std::copy(std::begin(b), std::end(b), boxes);
        titles[0] = &hud.Level6ArcherText;
        titles[1] = &hud.Level7ArcherText;
    }
    GameObject* made[7];
    if (mage) {
        made[0] = &LevelBox(w, panel, "Level1Mage", "Level 1", {{0, "Air Bolt", "ui/icon_bolt"}}, ref, nullptr);
        made[1] = &LevelBox(w, panel, "Level2Mage", "Level 2",
                            {{10, "Arcane Mind", "hud/icon_orb"}, {11, "Vitality", "hud/icon_heart"}}, ref, nullptr);
        made[2] = &LevelBox(w, panel, "Level3Mage", "Level 3",
                            {{1, "Fire Spell", "hud/icon_fire"}, {2, "Poison Cloud", "hud/icon_poison"}}, ref, nullptr);
        made[3] = &LevelBox(w, panel, "Level4Mage", "Level 4",
                            {{12, "Runes", "hud/icon_rune"}, {13, "Starlight", "hud/icon_star"}}, ref, nullptr);
        made[4] = &LevelBox(w, panel, "Level5Mage", "Level 5",
                            {{3, "Ice Spell", "hud/icon_freeze"}, {4, "Spell 4", "hud/icon_star"}}, ref, nullptr);
    } else {
        made[0] = &LevelBox(w, panel, "Level1Archer", "Level 1", {{0, "Arrows", "hud/icon_arrow"}}, ref, nullptr);
        made[1] = &LevelBox(w, panel, "Level2Archer", "Level 2",
                            {{10, "Black Arrows", "hud/icon_black_arrow"}, {11, "Critical", "hud/icon_crit"}}, ref,
                            nullptr);
        made[2] = &LevelBox(w, panel, "Level3Archer", "Level 3",
                            {{1, "Volley", "hud/icon_volley"}, {2, "Skill 2", "hud/icon_star"}}, ref, nullptr);
        made[3] = &LevelBox(w, panel, "Level4Archer", "Level 4",
                            {{12, "Piercing", "hud/icon_pierce"}, {13, "Fire Arrows", "hud/icon_fire_arrow"}}, ref,
                            nullptr);
        made[4] = &LevelBox(w, panel, "Level5Archer", "Level 5",
                            {{3, "Skill 3", "hud/icon_star"}, {4, "Skill 4", "hud/icon_star"}}, ref, nullptr);
    }
    made[5] = &LevelBox(w, panel, mage ? "Level6Mage" : "Level6Archer", "Level 6",
                        {{skill::kFirstPassiveUpgrade, "Upgrade Passive 1", "hud/icon_upgrade"},
                         {skill::kSecondPassiveUpgrade, "Upgrade Passive 2", "hud/icon_upgrade"}},
                        ref, titles[0]);
    made[6] = &LevelBox(w, panel, mage ? "Level7Mage" : "Level7Archer", "Level 7",
                        {{skill::kBasicUpgrade, "Upgrade Active 1", "hud/icon_upgrade"},
                         {skill::kFirstSpellUpgrade, "Upgrade Active 2", "hud/icon_upgrade"},
                         {skill::kSecondSpellUpgrade, "Upgrade Active 3", "hud/icon_upgrade"}},
                        ref, titles[1]);
    for (int i = 0; i < 7; ++i) {
        *boxes[i] = made[i];
        if (i > 0) made[i]->SetActive(false);  // box 1 holds the first pick
    }
}

GameObject& BuildLevelUpPanel(World& w, GameObject& canvas, InputManager& hud, Character c) {
    Ref<InputManager> ref = &hud;
    GameObject& panel = Element(w, hud_object::kLevelUpMenu, canvas, {0.5f, 0.5f}, {1060.0f, 620.0f});
    AddImage(panel, kPanelSprite, {}, true);
    panel.AddComponent<CanvasGroup>();
    AddAnimator(panel, kPopupSet);
    hud.levelUPMenu = &panel;

    GameObject& heading = Element(w, "PassiveActiveText", panel, {0.5f, 1.0f}, {700.0f, 56.0f}, {0.0f, -46.0f});
    AddLabel(heading, "Choose an Active Skill", 38, TextAlign::MiddleCenter, true, kGold);
    hud.PassiveActiveText = &heading;
    GameObject& level = Element(w, "CurrentLevelText", panel, {0.0f, 1.0f}, {300.0f, 40.0f}, {190.0f, -100.0f});
    AddLabel(level, "Current Level: 1", 26, TextAlign::MiddleLeft, true);
    hud.CurrentLevelText = &level;
    GameObject& remaining = Element(w, "RemainingLevelsText", panel, {0.0f, 1.0f}, {120.0f, 40.0f}, {400.0f, -100.0f});
    AddLabel(remaining, "", 26, TextAlign::MiddleLeft, true, kGold);
    hud.RemainingLevelsText = &remaining;

    if (c == Character::Mage || c == Character::Archer) BuildLevelBoxes(w, panel, hud, c);
    else {
        GameObject& none = Element(w, "NoSkills", panel, {0.0f, 0.5f}, {560.0f, 300.0f}, {310.0f, 10.0f});
        AddLabel(none, "The Warrior fights with his sword.\nEvery level makes him stronger.", 28);
    }

    GameObject& info = Element(w, "Info", panel, {1.0f, 0.5f}, {420.0f, 330.0f}, {-240.0f, 20.0f});
    AddImage(info, kPanelSprite, {0.75f, 0.72f, 0.68f, 1.0f});
    GameObject& description = Element(w, "DescriptionText", info, {0.5f, 1.0f}, {370.0f, 170.0f}, {0.0f, -100.0f});
    AddLabel(description, "Choose", 26, TextAlign::UpperLeft);
    hud.DescriptionText = &description;
    GameObject& also = Element(w, "YouAlsoGetTitle", info, {0.5f, 0.0f}, {370.0f, 34.0f}, {0.0f, 110.0f});
    AddLabel(also, "You also get:", 22, TextAlign::MiddleLeft, true, kDimText);
    GameObject& bonus = Element(w, "YouAlsoGetText", info, {0.5f, 0.0f}, {370.0f, 80.0f}, {0.0f, 52.0f});
    AddLabel(bonus, "+5 HP\n+0.05 HP/s", 24, TextAlign::MiddleLeft, true, kExperience);
    hud.YouAlsoGetText = &bonus;

    Button& confirm = TextButton(w, hud_object::kLevelItButton, panel, {0.5f, 0.0f}, {300.0f, 80.0f},
                                 {0.0f, 70.0f}, "Level it!", 32);
    OnClick(confirm, ref, [](InputManager& h) { h.LevelItPressed(); });
    GameObject& sparkle = Element(w, "Particulas", confirm.gameObject(), {0.5f, 0.5f}, {316.0f, 96.0f});
    AddImage(sparkle, kPanelSprite, {kGold.r, kGold.g, kGold.b, 0.35f});
    confirm.gameObject().FindChild("Text")->SetAsLastSibling();  // the label over the glow
    auto& look = confirm.gameObject().AddComponent<BotonLevelear>();
    look.Particulas = &sparkle;
    Keys(confirm.gameObject(), SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_CONTROLLER_BUTTON_INVALID);
    hud.LevelItButton = &confirm.gameObject();

    Button& close = TextButton(w, hud_object::kExitLevelUpButton, panel, {1.0f, 1.0f}, {76.0f, 76.0f},
                               {-52.0f, -52.0f}, "X", 34);
    close.interactable = false;  // usable once the first pick is made
    close.backAction = true;
    OnClick(close, ref, [](InputManager& h) { h.LevelUPClose(); });
    Keys(close.gameObject(), SDL_SCANCODE_TAB, SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_BACK);
    hud.ExitLevelUpButton = &close.gameObject();
    return panel;
}

// --- popups --------------------------------------------------------------------------------

// A popup over a dark veil covering the whole window: the veil fades and grows with the popup
// and, while shown, takes the pointer so nothing of the match under it is pressed. The popup's
// own object keeps the panel's size, so its buttons and lines are laid out in it as usual.
GameObject& PopupWithVeil(World& w, GameObject& canvas, const char* name, glm::vec2 size, const char* title) {
    GameObject& popup = Element(w, name, canvas, {0.5f, 0.5f}, size);
    popup.AddComponent<CanvasGroup>();
    AddAnimator(popup, kPopupSet);
    constexpr float kVeil = 12000.0f;  // wider than any window at any scale
    AddImage(Element(w, "Dim", popup, {0.5f, 0.5f}, {kVeil, kVeil}), nullptr, {0.0f, 0.0f, 0.0f, 0.55f}, true);
    AddImage(Stretched(w, "Frame", popup), kPanelSprite, {}, true);
    GameObject& t = Element(w, "Title", popup, {0.5f, 1.0f}, {size.x - 60.0f, 70.0f}, {0.0f, -60.0f});
    AddLabel(t, title, 46, TextAlign::MiddleCenter, true, kGold);
    return popup;
}

// The "Round N" banner, over the field and under every popup; it takes no pointer.
void BuildRoundBanner(World& w, GameObject& canvas, InputManager& hud) {
    GameObject& banner = Element(w, "RoundBanner", canvas, {0.5f, 0.5f}, {560.0f, 104.0f}, {0.0f, 170.0f});
    AddImage(banner, nullptr, {0.02f, 0.02f, 0.03f, 0.55f});
    banner.AddComponent<CanvasGroup>().blocksRaycasts = false;
    GameObject& text = Stretched(w, "Text", banner);
    AddLabel(text, "", 62, TextAlign::MiddleCenter, true, kGold);
    auto& script = banner.AddComponent<RoundBanner>();
    script.spawner = hud.Spawner;
    script.text = &text;
    hud.RoundBanner = &banner;
}

// The pause popup: Resume, Options and Exit, one under the other.
void BuildPausePopup(World& w, GameObject& canvas, InputManager& hud, Selectable* pauseKey) {
    Ref<InputManager> ref = &hud;
    GameObject& popup = PopupWithVeil(w, canvas, hud_object::kPausePopup, {560.0f, 460.0f}, "Paused");
    Button& resume = TextButton(w, "Resume", popup, {0.5f, 0.5f}, {320.0f, 80.0f}, {0.0f, 40.0f}, "Resume");
    resume.backAction = true;
    OnClick(resume, ref, [](InputManager& h) { h.Unpause(); });
    Ref<OptionsPanel> options = &BuildMatchOptions(w, pauseKey);
    TextButton(w, "Options", popup, {0.5f, 0.5f}, {320.0f, 80.0f}, {0.0f, -60.0f}, "Options")
        .onClick.AddListener([options] { if (options) options->Open(); });
    OnClick(TextButton(w, "Exit", popup, {0.5f, 0.5f}, {320.0f, 80.0f}, {0.0f, -160.0f}, "Exit to menu"), ref,
            [](InputManager& h) { h.ExitPressed(); });
    hud.pausePopUP = &popup;
}

void BuildDefeatPopup(World& w, GameObject& canvas, InputManager& hud) {
    Ref<InputManager> ref = &hud;
    GameObject& death = PopupWithVeil(w, canvas, hud_object::kDeathPopup, {760.0f, 560.0f}, "You died");
    GameObject& roundLine = Element(w, "MaxRoundText", death, {0.5f, 1.0f}, {620.0f, 50.0f}, {0.0f, -140.0f});
    AddLabel(roundLine, "", 32, TextAlign::MiddleCenter, true);
    hud.MaxRoundText = &roundLine;
    GameObject& killsLine = Element(w, "MaxZombieKillsText", death, {0.5f, 1.0f}, {620.0f, 50.0f}, {0.0f, -196.0f});
    AddLabel(killsLine, "", 32, TextAlign::MiddleCenter, true);
    hud.MaxZombieKillsText = &killsLine;
    Button& shot = TextButton(w, "Screenshot", death, {0.5f, 0.0f}, {280.0f, 76.0f}, {-150.0f, 250.0f}, "Screenshot");
    Button& share = TextButton(w, "Share", death, {0.5f, 0.0f}, {280.0f, 76.0f}, {150.0f, 250.0f}, "Share");
    share.interactable = false;  // there is nothing to share before the screenshot
    auto& shareScript = share.gameObject().AddComponent<ShareButton>();
    Ref<ShareButton> shareRef = &shareScript;
    share.onClick.AddListener([shareRef] {
        if (shareRef) shareRef->SharePressed();
    });
    GameObject& saved = Element(w, "ScreenshotSavedText", death, {0.5f, 0.0f}, {700.0f, 44.0f}, {0.0f, 190.0f});
    AddLabel(saved, "", 20, TextAlign::MiddleCenter, false, kDimText).wrap = true;
    hud.ScreenshotSavedText = &saved;
    auto& once = shot.gameObject().AddComponent<ButtonAutoDisable>();
    once.ChangeText = true;
    once.NewText = "Saved";
    Ref<ButtonAutoDisable> onceRef = &once;
    shot.onClick.AddListener([ref, onceRef, shareRef] {
        if (ref && ref->TakeScreenshot()) {
            if (onceRef) onceRef->DisableButton();
            if (shareRef) shareRef->EnableButton();
        }
    });
    Button& retry = TextButton(w, "Retry", death, {0.5f, 0.0f}, {280.0f, 80.0f}, {-150.0f, 80.0f}, "Retry");
    OnClick(retry, ref, [](InputManager& h) { h.RetryPressed(); });
    hud.RetryButton = &retry.gameObject();
    Button& next = TextButton(w, "Continue", death, {0.5f, 0.0f}, {280.0f, 80.0f}, {150.0f, 80.0f}, "Continue");
    next.backAction = true;
    OnClick(next, ref, [](InputManager& h) { h.ContinuePressed(); });
    hud.deathPopUp = &death;
}

}  // namespace

GameObject& BuildHud(World& w, GameObject* spawner) {
    World::BuildScope build(w);
    const auto character = static_cast<Character>(w.settings.GetInt(settings_key::kCharacter));

    GameObject& im = w.CreateObject(object_name::kInputManager);
    auto& hud = im.AddComponent<InputManager>();
    Ref<InputManager> ref = &hud;
    hud.Spawner = spawner;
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
    hud.TopBars = top;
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
    hud.levelText = &levelNumber;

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
    Keys(levelUp, SDL_SCANCODE_TAB, SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_BACK);
    levelUp.SetActive(false);
    hud.levelUPButton = &levelUp;

    // The pause button, top right under the alive counter.
    GameObject& pause = Element(w, hud_object::kExitButton, canvas, {1.0f, 1.0f}, {72.0f, 72.0f}, {-60.0f, -104.0f});
    AddImage(pause, kRoundButton, {}, true);
    AddImage(Element(w, "Icon", pause, {0.5f, 0.5f}, {40.0f, 40.0f}), "hud/icon_pause");
    Button& pauseButton = pause.AddComponent<Button>();
    pauseButton.navigable = false;
    OnClick(pauseButton, ref, [](InputManager& h) { h.Pause(); });
    hud.ExitButton = &pause;
    // Escape and start toggle the pause through an always-present, invisible control.
    GameObject& pauseKey = Element(w, "PauseKey", canvas, {0.0f, 0.0f}, {0.0f, 0.0f});
    OnClick(pauseKey.AddComponent<Button>(), ref, [](InputManager& h) { h.TogglePause(); });
    Keys(pauseKey, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_START);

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
    hud.joystick = &stick;

    // Round action buttons on the right; keys and gamepad buttons follow README.md.
    const SDL_GameControllerButton padA = SDL_CONTROLLER_BUTTON_A, padX = SDL_CONTROLLER_BUTTON_X,
                                   padY = SDL_CONTROLLER_BUTTON_Y, padB = SDL_CONTROLLER_BUTTON_B;
    auto action = [&](Ref<GameObject>& slot, const char* name, ActionSlot place, const char* icon, const char* hint,
                      void (InputManager::*wrapper)(), SDL_Scancode key, SDL_Scancode alt,
                      SDL_GameControllerButton pad, bool hold) {
        GameObject& o = ActionButton(w, name, canvas, place, icon, hint, ref, wrapper, hold);
        Keys(o, key, alt, pad);
        slot = &o;
    };
    action(hud.botonBasicMage, "botonBasicMage", kBasicSlot, "ui/icon_bolt", "Space", &InputManager::Shoot,
           SDL_SCANCODE_SPACE, SDL_SCANCODE_J, padA, true);
    // The sword has no cooldown on its button: a press is one swing.
    action(hud.botonBasicWarr, "botonBasicWarr", kBasicSlot, "hud/icon_sword", "Space", &InputManager::Swing,
           SDL_SCANCODE_SPACE, SDL_SCANCODE_J, padA, false);
    action(hud.botonBasicArcher, "botonBasicArcher", kBasicSlot, "hud/icon_arrow", "Space",
           &InputManager::ShootArrow, SDL_SCANCODE_SPACE, SDL_SCANCODE_J, padA, true);
    action(hud.botonSpell1Mage, "botonSpell1Mage", kSpell1Slot, "hud/icon_fire", "K", &InputManager::CastFire,
           SDL_SCANCODE_K, SDL_SCANCODE_UNKNOWN, padX, false);
    action(hud.botonPoisonMage, "botonPoisonMage", kSpell1Slot, "hud/icon_poison", "K", &InputManager::CastPoison,
           SDL_SCANCODE_K, SDL_SCANCODE_UNKNOWN, padX, false);
    action(hud.botonSpell1Archer, "botonSpell1Archer", kSpell1Slot, "hud/icon_volley", "K",
           &InputManager::ShootVolley, SDL_SCANCODE_K, SDL_SCANCODE_UNKNOWN, padX, false);
    action(hud.botonSpell2Mage, "botonSpell2Mage", kSpell2Slot, "hud/icon_freeze", "L", &InputManager::CastFreeze,
           SDL_SCANCODE_L, SDL_SCANCODE_UNKNOWN, padY, false);
    action(hud.botonSpell2Archer, "botonSpell2Archer", kSpell2Slot, "hud/icon_trap", "L", &InputManager::SetTrap,
           SDL_SCANCODE_L, SDL_SCANCODE_UNKNOWN, padY, false);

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
    Keys(repair, SDL_SCANCODE_E, SDL_SCANCODE_UNKNOWN, padB);
    repair.SetActive(false);
    hud.botonArreglar = &repair;

    BuildLevelUpPanel(w, canvas, hud, character);

    BuildRoundBanner(w, canvas, hud);
    // Markers at the screen edge for windows under attack out of sight (over the banner).
    Stretched(w, "WindowAlerts", canvas).AddComponent<WindowAlerts>();
    BuildPausePopup(w, canvas, hud, pauseKey.GetComponent<Button>());
    BuildDefeatPopup(w, canvas, hud);

    // The loading fade covers everything until the first pick.
    GameObject& black = Stretched(w, "Blackness", canvas);
    AddImage(black, nullptr, {0.02f, 0.02f, 0.03f, 1.0f}, true);
    black.AddComponent<CanvasGroup>();
    AddAnimator(black, kPopupSet);
    GameObject& loading = Element(w, "Loading", black, {0.5f, 0.5f}, {600.0f, 80.0f});
    AddLabel(loading, "Lanternfall", 54, TextAlign::MiddleCenter, true, kGold);
    hud.Blackness = &black;

    if (GameObject* camera = w.Find("Main Camera"))
        if (auto* follow = camera->GetComponent<camerafollow>()) follow->inputManager = &im;
    return im;
}

}  // namespace lf
