/*
 * Builds the level-up panel, the round banner and the pause and defeat popups as children of the
 * HUD canvas, and stores the objects the InputManager must reach later in hud.panel and hud.flow.
 * Texts that depend on the match start empty or with a placeholder. Clicks go back to the
 * InputManager or a small script through Ref handles tested before use, so a handler does nothing
 * once its target is gone. hud.flow.Spawner has to be set before the banner is built, and the
 * level-up panel has to exist before anything is added to hud.panel.levelUPMenu.
 */
#include "game/hud_panels.h"

#include "game/hud_builder.h"
#include "game/hud_widgets.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "game/options_builder.h"
#include "heroes/skill_table.h"
#include "hud/boton_levelear.h"
#include "hud/boton_select_skill.h"
#include "hud/boton_stay_pressed.h"
#include "hud/botonconcd.h"
#include "hud/button_auto_disable.h"
#include "hud/button_selector_parent.h"
#include "hud/camerafollow.h"
#include "hud/color_change.h"
#include "hud/damage_texture.h"
#include "hud/defeat_summary.h"
#include "hud/input_manager.h"
#include "hud/key_binding.h"
#include "hud/key_hint.h"
#include "hud/key_prompt.h"
#include "hud/new_joystick.h"
#include "hud/round_banner.h"
#include "hud/share_button.h"
#include "hud/skill_button_indicator.h"
#include "hud/text_box_script.h"
#include "hud/window_alerts.h"
#include "menu/options_panel.h"
#include "platform/animation/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui.h"
#include "platform/world.h"
#include "shared/codes.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "shared/tags.h"

namespace lf::hud_build {

namespace {

// One card of a level box: the skill id that a click reports, the caption and the icon sprite. The
// strings are plain pointers, not copies, so they must stay valid while the box is being built.
struct SkillEntry {
    int id;
    const char* name;  // never null: the table names every first pick
    const char* icon;
};

// Builds one level's box: a title over a row of skill cards. The row's ButtonSelectorParent is
// told which card was chosen, and the InputManager then hears of the same press. titleOut, when
// not null, receives the title object so the caller can keep it; the boxes for levels 1 to 5 pass
// null.
GameObject& LevelBox(World& w, GameObject& parent, const char* name, const char* title,
                     std::initializer_list<SkillEntry> skills, Ref<InputManager> hud, Ref<GameObject>* titleOut) {
    // Every level box gets this same place and size on the panel, so two active at once would lie
    // over each other.
    GameObject& box = Element(w, name, parent, {0.0f, 0.5f}, {560.0f, 300.0f}, {310.0f, 10.0f});
    box.AddComponent<CanvasGroup>();
    AddAnimator(box, kPanelSet);
    GameObject& t = Element(w, "Title", box, {0.5f, 1.0f}, {560.0f, 44.0f}, {0.0f, -22.0f});
    AddLabel(t, title, 30, TextAlign::MiddleCenter, true, kGold);
    if (titleOut != nullptr) *titleOut = &t;
    GameObject& row = Element(w, "Row", box, {0.5f, 0.5f}, {560.0f, 230.0f}, {0.0f, -30.0f});
    auto& selector = row.AddComponent<ButtonSelectorParent>();
    const float step = 180.0f;
    // Centres the row on its parent: one card sits at 0, two at -90 and 90, three at -180, 0 and
    // 180. Three cards of 160 span 520 of the 560 available, so a fourth would not fit. The list
    // needs at least one entry, because size() is unsigned and 0 - 1 would wrap to a huge number.
    const float first = -step * 0.5f * static_cast<float>(skills.size() - 1);
    int i = 0;
    for (const SkillEntry& skill : skills) {
        GameObject& b = Element(w, "Skill", row, {0.5f, 0.5f}, {160.0f, 210.0f}, {first + step * i++, 0.0f});
        AddImage(b, kPanelSprite, {}, true);
        // The glow is 16 units larger than the card each way, so a rim of 8 shows around it. It is
        // added before the icon and the name, which keeps it under both.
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
        // The card's script gets the glow to show and hide, which is why the glow is built first
        // and starts hidden.
        select.Particles = &glow;
        select.Selected = {1.0f, 0.93f, 0.75f, 1.0f};
        Button& button = b.AddComponent<Button>();
        // The click handler outlives the initializer list, so it must capture a copy of the id and
        // not the reference to the entry.
        const int id = skill.id;
        Ref<ButtonSelectorParent> rowRef = &selector;
        Ref<Button> self = &button;
        button.onClick.AddListener([hud, rowRef, id, self] {
            // The row takes the new selection before the InputManager hears of the press, so a
            // press that also confirms finds this card already selected.
            if (rowRef) rowRef->NewSelection(id);
            // A press from the keys or the pad arrives on the control the navigation selected (a
            // pointer press hides that selection first): Enter on a card confirms it.
            if (!hud) return;
            auto* ui = hud->world().GetService<Ui>();
            // The second argument is true only when there is a Ui service and its navigation has
            // this very button selected. A missing service or a button that is gone counts as a
            // plain pointer press.
            hud->SkillCardPressed(id, ui != nullptr && self && ui->navigation().selected() == self.get());
        });
    }
    return box;
}

// Fills the seven level boxes of one class and stores them in that class's fields of hud.panel.
// Anything that is not the Mage is treated as the Archer, so the caller must let only those two
// through. The fields of the other class are left as they were.
void BuildLevelBoxes(World& w, GameObject& panel, InputManager& hud, Character c) {
    Ref<InputManager> ref = &hud;
    const bool mage = c == Character::Mage;
    // Pointers to the fields of hud.panel rather than the objects themselves: the two branches
    // choose whose fields they are, and the loop at the end writes through them without asking for
    // the class again.
    Ref<GameObject>* boxes[7];
    Ref<GameObject>* titles[2];
    if (mage) {
        Ref<GameObject>* b[] = {&hud.panel.Level1Mage, &hud.panel.Level2Mage, &hud.panel.Level3Mage, &hud.panel.Level4Mage,
                                &hud.panel.Level5Mage, &hud.panel.Level6Mage, &hud.panel.Level7Mage};
        std::copy(std::begin(b), std::end(b), boxes);
        titles[0] = &hud.panel.Level6MageText;
        titles[1] = &hud.panel.Level7MageText;
    } else {
        Ref<GameObject>* b[] = {&hud.panel.Level1Archer, &hud.panel.Level2Archer, &hud.panel.Level3Archer, &hud.panel.Level4Archer,
                                &hud.panel.Level5Archer, &hud.panel.Level6Archer, &hud.panel.Level7Archer};
        std::copy(std::begin(b), std::end(b), boxes);
        titles[0] = &hud.panel.Level6ArcherText;
        titles[1] = &hud.panel.Level7ArcherText;
    }
    // Card names are the skill table's, so the card and its description name the same skill.
    const int cls = static_cast<int>(c);
    // The ids are per class: id 1 is the fire icon's card for the Mage and the volley icon's card
    // for the Archer, so the lookup needs the class as well as the id.
    auto card = [cls](int id, const char* icon) { return SkillEntry{id, SkillCardName(cls, id), icon}; };
    GameObject* made[7];
    if (mage) {
        made[0] = &LevelBox(w, panel, "Level1Mage", "Level 1", {card(0, "ui/icon_bolt")}, ref, nullptr);
        made[1] = &LevelBox(w, panel, "Level2Mage", "Level 2", {card(10, "hud/icon_orb"), card(11, "hud/icon_heart")},
                            ref, nullptr);
        made[2] = &LevelBox(w, panel, "Level3Mage", "Level 3", {card(1, "hud/icon_fire"), card(2, "hud/icon_poison")},
                            ref, nullptr);
        made[3] = &LevelBox(w, panel, "Level4Mage", "Level 4", {card(12, "hud/icon_rune"), card(13, "hud/icon_star")},
                            ref, nullptr);
        made[4] = &LevelBox(w, panel, "Level5Mage", "Level 5", {card(3, "hud/icon_freeze"), card(4, "hud/icon_trap")},
                            ref, nullptr);
    } else {
        made[0] = &LevelBox(w, panel, "Level1Archer", "Level 1", {card(0, "hud/icon_arrow")}, ref, nullptr);
        made[1] = &LevelBox(w, panel, "Level2Archer", "Level 2",
                            {card(10, "hud/icon_black_arrow"), card(11, "hud/icon_crit")}, ref, nullptr);
        made[2] = &LevelBox(w, panel, "Level3Archer", "Level 3",
                            {card(1, "hud/icon_volley"), card(2, "hud/icon_power_shot")}, ref, nullptr);
        made[3] = &LevelBox(w, panel, "Level4Archer", "Level 4",
                            {card(12, "hud/icon_pierce"), card(13, "hud/icon_fire_arrow")}, ref, nullptr);
        made[4] = &LevelBox(w, panel, "Level5Archer", "Level 5", {card(3, "hud/icon_trap"), card(4, "hud/icon_freeze")},
                            ref, nullptr);
    }
    // Levels 6 and 7 offer upgrades instead of new skills. Both classes share the ids and the
    // captions, which are written here because they name a slot and not a skill. These two boxes
    // also hand out their titles, which land in the class's Level6 and Level7 text fields.
    made[5] = &LevelBox(w, panel, mage ? "Level6Mage" : "Level6Archer", "Level 6",
                        {{skill::kFirstPassiveUpgrade, "Upgrade Passive 1", "hud/icon_upgrade"},
                         {skill::kSecondPassiveUpgrade, "Upgrade Passive 2", "hud/icon_upgrade"}},
                        ref, titles[0]);
    made[6] = &LevelBox(w, panel, mage ? "Level7Mage" : "Level7Archer", "Level 7",
                        {{skill::kBasicUpgrade, "Upgrade Active 1", "hud/icon_upgrade"},
                         {skill::kFirstSpellUpgrade, "Upgrade Active 2", "hud/icon_upgrade"},
                         {skill::kSecondSpellUpgrade, "Upgrade Active 3", "hud/icon_upgrade"}},
                        ref, titles[1]);
    // All seven boxes are stored, hidden ones included, so the level-up code can switch between
    // them later. The order of made must match the order of boxes: index 0 is level 1 in both.
    for (int i = 0; i < 7; ++i) {
        *boxes[i] = made[i];
        if (i > 0) made[i]->SetActive(false);  // box 1 holds the first pick
    }
}

}  // namespace

// Children are added from back to front: the veil, the frame, the title, and then whatever the
// caller puts in. Content added by a caller therefore lies over the frame without any reordering.
GameObject& PopupWithVeil(World& w, GameObject& canvas, const char* name, glm::vec2 size, const char* title) {
    GameObject& popup = Element(w, name, canvas, {0.5f, 0.5f}, size);
    popup.AddComponent<CanvasGroup>();
    AddAnimator(popup, kPopupSet);
    constexpr float kVeil = 12000.0f;  // wider than any window at any scale
    // The veil is centred on the popup and reaches 6000 units to each side, far past the popup's
    // own edges. As a child it follows the popup's animation and is hidden together with it.
    AddImage(Element(w, "Dim", popup, {0.5f, 0.5f}, {kVeil, kVeil}), nullptr, {0.0f, 0.0f, 0.0f, 0.55f}, true);
    AddImage(Stretched(w, "Frame", popup), kPanelSprite, {}, true);
    // The title is 60 narrower than the popup, 30 at each side: a popup 560 wide gets a title 500
    // wide.
    GameObject& t = Element(w, "Title", popup, {0.5f, 1.0f}, {size.x - 60.0f, 70.0f}, {0.0f, -60.0f});
    AddLabel(t, title, 46, TextAlign::MiddleCenter, true, kGold);
    return popup;
}

// Builds the panel in three parts: the heading and level lines on top, the cards on the left with
// the description on the right, and the buttons along the bottom. Each part the InputManager
// updates is stored in hud.panel as it is made. The class decides only what fills the left side.
GameObject& BuildLevelUpPanel(World& w, GameObject& canvas, InputManager& hud, Character c) {
    Ref<InputManager> ref = &hud;
    GameObject& panel = Element(w, hud_object::kLevelUpMenu, canvas, {0.5f, 0.5f}, {1060.0f, 620.0f});
    AddImage(panel, kPanelSprite, {}, true);
    panel.AddComponent<CanvasGroup>();
    AddAnimator(panel, kPopupSet);
    hud.panel.levelUPMenu = &panel;

    GameObject& heading = Element(w, "PassiveActiveText", panel, {0.5f, 1.0f}, {700.0f, 56.0f}, {0.0f, -46.0f});
    AddLabel(heading, "Choose an Active Skill", 38, TextAlign::MiddleCenter, true, kGold);
    hud.panel.PassiveActiveText = &heading;
    GameObject& level = Element(w, "CurrentLevelText", panel, {0.0f, 1.0f}, {300.0f, 40.0f}, {190.0f, -100.0f});
    AddLabel(level, "Current Level: 1", 26, TextAlign::MiddleLeft, true);
    hud.panel.CurrentLevelText = &level;
    GameObject& remaining = Element(w, "RemainingLevelsText", panel, {0.0f, 1.0f}, {240.0f, 40.0f}, {440.0f, -100.0f});
    AddLabel(remaining, "", 26, TextAlign::MiddleLeft, true, kGold);
    hud.panel.RemainingLevelsText = &remaining;

    // A class without skill cards gets a text in the place of the boxes, and its level box fields
    // in hud.panel are never set here. Code that uses those fields has to allow for that.
    if (c == Character::Mage || c == Character::Archer) BuildLevelBoxes(w, panel, hud, c);
    else {
        GameObject& none = Element(w, "NoSkills", panel, {0.0f, 0.5f}, {560.0f, 300.0f}, {310.0f, 10.0f});
        AddLabel(none, "The Warrior fights with his sword.\nEvery level makes him stronger.", 28);
    }

    // The panel is 1060 wide. The level boxes cover 30 to 590 from its left edge and this box
    // covers 610 to 1030, which leaves a gap of 20 between them; widening either one makes them
    // meet.
    GameObject& info = Element(w, "Info", panel, {1.0f, 0.5f}, {420.0f, 330.0f}, {-240.0f, 20.0f});
    AddImage(info, kPanelSprite, {0.75f, 0.72f, 0.68f, 1.0f});
    // The description: the skill, a line on what a new one does, then one line per value (now →
    // after the pick); up to eight lines fit above the bonus.
    GameObject& description = Element(w, "DescriptionText", info, {0.5f, 1.0f}, {380.0f, 212.0f}, {0.0f, -122.0f});
    AddLabel(description, "Choose", 21, TextAlign::UpperLeft);
    hud.panel.DescriptionText = &description;
    GameObject& also = Element(w, "YouAlsoGetTitle", info, {0.5f, 0.0f}, {380.0f, 30.0f}, {0.0f, 88.0f});
    AddLabel(also, "You also get:", 20, TextAlign::MiddleLeft, true, kDimText);
    GameObject& bonus = Element(w, "YouAlsoGetText", info, {0.5f, 0.0f}, {380.0f, 56.0f}, {0.0f, 42.0f});
    AddLabel(bonus, "+5 HP\n+0.05 HP/s", 21, TextAlign::MiddleLeft, true, kExperience);
    hud.panel.YouAlsoGetText = &bonus;

    Button& confirm = TextButton(w, hud_object::kLevelItButton, panel, {0.5f, 0.0f}, {300.0f, 80.0f},
                                 {0.0f, 70.0f}, "Level it!", 32);
    OnClick(confirm, ref, [](InputManager& h) { h.LevelItPressed(); });
    GameObject& sparkle = Element(w, "Particulas", confirm.gameObject(), {0.5f, 0.5f}, {316.0f, 96.0f});
    AddImage(sparkle, kPanelSprite, {kGold.r, kGold.g, kGold.b, 0.35f});
    // The glow was added after the button's own label and would cover it. The result of FindChild
    // is used without a test, so the label made by TextButton has to keep the name "Text".
    confirm.gameObject().FindChild("Text")->SetAsLastSibling();  // the label over the glow
    auto& look = confirm.gameObject().AddComponent<BotonLevelear>();
    look.Particulas = &sparkle;
    Keys(confirm.gameObject(), Key::Return, Key::KeypadEnter, PadButton::None);
    hud.panel.LevelItButton = &confirm.gameObject();

    // With no pick owed the panel offers Close in the confirm button's place (Enter presses it).
    Button& done = TextButton(w, "CloseLevelUpButton", panel, {0.5f, 0.0f}, {300.0f, 80.0f}, {0.0f, 70.0f}, "Close", 32);
    OnClick(done, ref, [](InputManager& h) { h.LevelUPClose(); });
    Keys(done.gameObject(), Key::Return, Key::KeypadEnter, PadButton::None);
    done.gameObject().SetActive(false);
    hud.panel.CloseLevelUpButton = &done.gameObject();

    Button& close = TextButton(w, hud_object::kExitLevelUpButton, panel, {1.0f, 1.0f}, {76.0f, 76.0f},
                               {-52.0f, -52.0f}, "X", 34);
    close.interactable = false;  // usable once the first pick is made
    close.backAction = true;
    // The X and the Close button both end in LevelUPClose, so closing behaves the same from either
    // one.
    OnClick(close, ref, [](InputManager& h) { h.LevelUPClose(); });
    Keys(close.gameObject(), Key::Tab, Key::Unknown, PadButton::Back);
    hud.panel.ExitLevelUpButton = &close.gameObject();
    return panel;
}

// The "Round N" banner, over the field and under every popup; it takes no pointer.
void BuildRoundBanner(World& w, GameObject& canvas, InputManager& hud) {
    GameObject& banner = Element(w, "RoundBanner", canvas, {0.5f, 0.5f}, {560.0f, 104.0f}, {0.0f, 170.0f});
    AddImage(banner, nullptr, {0.02f, 0.02f, 0.03f, 0.55f});
    banner.AddComponent<CanvasGroup>().blocksRaycasts = false;
    GameObject& text = Stretched(w, "Text", banner);
    AddLabel(text, "", 62, TextAlign::MiddleCenter, true, kGold);
    auto& script = banner.AddComponent<RoundBanner>();
    // The spawner is copied into the script now; setting hud.flow.Spawner after this call would
    // not reach the banner.
    script.spawner = hud.flow.Spawner;
    script.text = &text;
    hud.flow.RoundBanner = &banner;
}

// The pause popup: Resume, Options and Exit, one under the other.
void BuildPausePopup(World& w, GameObject& canvas, InputManager& hud, Selectable* pauseKey) {
    Ref<InputManager> ref = &hud;
    GameObject& popup = PopupWithVeil(w, canvas, hud_object::kPausePopup, {560.0f, 460.0f}, "Paused");
    Button& resume = TextButton(w, "Resume", popup, {0.5f, 0.5f}, {320.0f, 80.0f}, {0.0f, 40.0f}, "Resume");
    resume.backAction = true;
    OnClick(resume, ref, [](InputManager& h) { h.Unpause(); });
    // The options panel is built once along with the popup, and the Options button only opens it.
    // Opening it does not close the pause popup here.
    Ref<OptionsPanel> options = &BuildMatchOptions(w, pauseKey);
    TextButton(w, "Options", popup, {0.5f, 0.5f}, {320.0f, 80.0f}, {0.0f, -60.0f}, "Options")
        .onClick.AddListener([options] { if (options) options->Open(); });
    OnClick(TextButton(w, "Exit", popup, {0.5f, 0.5f}, {320.0f, 80.0f}, {0.0f, -160.0f}, "Exit to menu"), ref,
            [](InputManager& h) { h.ExitPressed(); });
    // A LAN match is shared: pausing stops nobody's match, this phone's included.
    if (w.settings.GetInt(settings_key::kMultiplayer) == 1) {
        // The note fits between the title, which ends 95 below the popup's top, and Resume, which
        // begins at 150: it covers 98 to 138.
        GameObject& note = Element(w, "SharedMatchNote", popup, {0.5f, 1.0f}, {500.0f, 40.0f}, {0.0f, -118.0f});
        AddLabel(note, "The match goes on while you are here.", 22, TextAlign::MiddleCenter, false, kDimText);
    }
    hud.flow.pausePopUP = &popup;
}

namespace {
// A gold "New best" mark at the right end of a line of the defeat popup; hidden until earned.
GameObject& NewBestMark(World& w, GameObject& popup, const char* name, float y) {
    // y must be that of the line the mark belongs to. Those lines end 200 right of the popup's
    // centre and the mark covers 225 to 375, inside the popup's half width of 430.
    GameObject& mark = Element(w, name, popup, {0.5f, 1.0f}, {150.0f, 38.0f}, {300.0f, y});
    AddImage(mark, nullptr, kGold);
    TextIn(w, mark, "Text", "New best", 22, TextAlign::MiddleCenter, true, kBarBack);
    mark.SetActive(false);
    return mark;
}
}  // namespace

// The defeat popup: the round and kills (each marked when it beat this class's best), the time
// survived and the level, the skills picked, the bests, and below them the screenshot with Share
// (a phone) or Open folder (a desktop), Retry and Continue.
void BuildDefeatPopup(World& w, GameObject& canvas, InputManager& hud) {
    Ref<InputManager> ref = &hud;
    // 620 tall: a 2400 x 1080 window is about 644 canvas units high.
    GameObject& death = PopupWithVeil(w, canvas, hud_object::kDeathPopup, {860.0f, 620.0f}, "You died");
    // Two owners fill this popup: the round line, the kills line and the buttons are stored in
    // hud.flow, while the marks and the other text lines belong to DefeatSummary.
    auto& summary = death.AddComponent<DefeatSummary>();
    GameObject& roundLine = Element(w, "MaxRoundText", death, {0.5f, 1.0f}, {520.0f, 46.0f}, {-60.0f, -124.0f});
    AddLabel(roundLine, "", 32, TextAlign::MiddleCenter, true);
    hud.flow.MaxRoundText = &roundLine;
    summary.NewBestRound = &NewBestMark(w, death, "NewBestRound", -124.0f);
    GameObject& killsLine = Element(w, "MaxZombieKillsText", death, {0.5f, 1.0f}, {520.0f, 46.0f}, {-60.0f, -172.0f});
    AddLabel(killsLine, "", 32, TextAlign::MiddleCenter, true);
    hud.flow.MaxZombieKillsText = &killsLine;
    summary.NewBestKills = &NewBestMark(w, death, "NewBestKills", -172.0f);
    GameObject& survived = Element(w, "SurvivedText", death, {0.5f, 1.0f}, {760.0f, 36.0f}, {0.0f, -218.0f});
    AddLabel(survived, "", 24);
    summary.SurvivedText = &survived;
    GameObject& skills = Element(w, "SkillsText", death, {0.5f, 1.0f}, {760.0f, 56.0f}, {0.0f, -264.0f});
    AddLabel(skills, "", 20, TextAlign::MiddleCenter, false, kDimText).wrap = true;
    summary.SkillsText = &skills;
    GameObject& best = Element(w, "BestText", death, {0.5f, 1.0f}, {760.0f, 36.0f}, {0.0f, -316.0f});
    AddLabel(best, "", 24, TextAlign::MiddleCenter, false, kGold);
    summary.BestText = &best;

    Button& shot = TextButton(w, "Screenshot", death, {0.5f, 0.0f}, {280.0f, 72.0f}, {-150.0f, 184.0f}, "Screenshot");
    // Share where something takes the picture, Open folder on a desktop: LostGame shows one.
    Button& share = TextButton(w, "Share", death, {0.5f, 0.0f}, {280.0f, 72.0f}, {150.0f, 184.0f}, "Share");
    share.interactable = false;  // there is nothing to share before the screenshot
    auto& shareScript = share.gameObject().AddComponent<ShareButton>();
    Ref<ShareButton> shareRef = &shareScript;
    share.onClick.AddListener([shareRef] {
        if (shareRef) shareRef->SharePressed();
    });
    hud.flow.ShareButtonObject = &share.gameObject();
    Button& folder = TextButton(w, "OpenFolder", death, {0.5f, 0.0f}, {280.0f, 72.0f}, {150.0f, 184.0f}, "Open folder");
    OnClick(folder, ref, [](InputManager& h) { h.OpenScreenshotFolder(); });
    hud.flow.OpenFolderButton = &folder.gameObject();
    // The saved note covers 226 to 266 from the popup's bottom. The buttons under it end at 220
    // and the line of bests above it begins at 286, so there is little room to grow.
    GameObject& saved = Element(w, "ScreenshotSavedText", death, {0.5f, 0.0f}, {800.0f, 40.0f}, {0.0f, 246.0f});
    AddLabel(saved, "", 20, TextAlign::MiddleCenter, false, kDimText).wrap = true;
    hud.flow.ScreenshotSavedText = &saved;
    auto& once = shot.gameObject().AddComponent<ButtonAutoDisable>();
    once.ChangeText = true;
    once.NewText = "Saved";
    Ref<ButtonAutoDisable> onceRef = &once;
    // Both changes hang on TakeScreenshot returning true. On a failure the Screenshot button stays
    // usable for another try and Share stays off, as there is still no picture to send.
    shot.onClick.AddListener([ref, onceRef, shareRef] {
        if (ref && ref->TakeScreenshot()) {
            if (onceRef) onceRef->DisableButton();
            if (shareRef) shareRef->EnableButton();
        }
    });
    Button& retry = TextButton(w, "Retry", death, {0.5f, 0.0f}, {280.0f, 80.0f}, {-150.0f, 76.0f}, "Retry");
    OnClick(retry, ref, [](InputManager& h) { h.RetryPressed(); });
    hud.flow.RetryButton = &retry.gameObject();
    // A LAN match has no Retry: in its place, Watch a teammate who still stands.
    Button& watch = TextButton(w, "Watch", death, {0.5f, 0.0f}, {280.0f, 80.0f}, {-150.0f, 76.0f}, "Watch");
    OnClick(watch, ref, [](InputManager& h) { h.WatchPressed(); });
    hud.flow.WatchButton = &watch.gameObject();
    // Watch lies exactly over Retry, so it starts hidden and the two must not be shown together.
    watch.gameObject().SetActive(false);
    Button& next = TextButton(w, "Continue", death, {0.5f, 0.0f}, {280.0f, 80.0f}, {150.0f, 76.0f}, "Continue");
    // The back key is tied to Continue, not to Retry, so going back from the defeat popup never
    // starts a new match.
    next.backAction = true;
    OnClick(next, ref, [](InputManager& h) { h.ContinuePressed(); });
    hud.flow.deathPopUp = &death;
}

}  // namespace lf::hud_build
