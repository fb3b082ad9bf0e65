/*
 * Checks the small widgets of the selection screen, which take what they show from the stored Map
 * and Character numbers. The tests write both numbers, let the widgets act by stepping a frame or
 * calling their refresh methods, and read the button, image or label that should have changed.
 * After a later change to the store they call the refresh again before looking. The last test
 * leaves the store aside and switches between two cameras.
 */
#include <gtest/gtest.h>

#include "menu/button_disabler.h"
#include "menu/change_text.h"
#include "menu/image_changer.h"
#include "menu/map_camera_view.h"
#include "menu/maps_cointainer.h"
#include "menu/play_button.h"
#include "menu/selected_button.h"
#include "menu/selection_button.h"
#include "menu/sprite_changer.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

// Writes both numbers together, so a case cannot inherit one of them from the case before.
void Store(TestWorld& tw, int map, int character) {
    tw->settings.SetInt("Map", map);
    tw->settings.SetInt("Character", character);
}

TEST(SelectionWidgets, PlayButtonsAcceptOnlyAPlayableSelection) {
    // Playable means map 0 with character 0 or 2. The map 1 rows repeat those two characters to
    // show that the map alone is enough to refuse.
    struct Case {
        int map, character;
        bool playable;
    } cases[] = {{0, 0, true}, {0, 2, true}, {0, 1, false}, {0, 3, false},
                 {1, 0, false}, {1, 2, false}, {1, 1, false}};
    for (const Case& c : cases) {
        TestWorld tw;
        Store(tw, c.map, c.character);
        GameObject& play = tw->CreateObject("Play");
        auto& playButton = play.AddComponent<Button>();
        auto& disabler = play.AddComponent<ButtonDisabler>();
        GameObject& guarded = tw->CreateObject("Guarded");
        auto& guardedButton = guarded.AddComponent<Button>();
        // Set after the component is added but before the first frame, so the widget has to read
        // it when it makes its check and not when it is created.
        guarded.AddComponent<PlayButton>().protect = true;
        GameObject& open = tw->CreateObject("Open");
        auto& openButton = open.AddComponent<Button>();
        open.AddComponent<PlayButton>();
        tw.StepFrames(1);
        EXPECT_EQ(playButton.interactable, c.playable) << c.map << "/" << c.character;
        EXPECT_EQ(guardedButton.interactable, c.playable) << c.map << "/" << c.character;
        EXPECT_TRUE(openButton.interactable) << "a play button without protect always plays";

        // The refresh reads the store afresh.
        Store(tw, 0, 0);
        // Each widget has its own refresh method. In a row such as 0/1 both buttons were disabled,
        // so this also shows that a refresh can enable them again.
        disabler.UpdateStatus();
        guarded.GetComponent<PlayButton>()->Changed();
        EXPECT_TRUE(playButton.interactable);
        EXPECT_TRUE(guardedButton.interactable);
    }
}

TEST(SelectionWidgets, PicturesAndCaptionsLeaveUnhandledValuesAlone) {
    TestWorld tw;
    GameObject& preview = tw->CreateObject("Preview");
    auto& previewImage = preview.AddComponent<Image>();
    // A marker the widgets never write, so finding it later proves that nothing was assigned.
    previewImage.sprite = "scene-set";
    auto& changer = preview.AddComponent<ImageChanger>();
    changer.sprite1 = "castle";
    changer.sprite2 = "burgh";
    GameObject& portrait = tw->CreateObject("Portrait");
    auto& portraitImage = portrait.AddComponent<Image>();
    GameObject& caption = tw->CreateObject("Caption");
    auto& label = caption.AddComponent<Label>();
    label.text = "scene-set";
    auto& text = caption.AddComponent<ChangeText>();
    text.Texto1 = "Castle";
    text.Texto2 = "Burgh";
    auto& detect = caption.AddComponent<DetectSelectedMap>();

    Store(tw, 7, 1);  // values nobody handles
    changer.Change();
    detect.Detection();
    portraitImage.sprite = "scene-set";
    {
        // Both portrait names are filled in before the scope closes. No name is given for
        // character 1, the one stored here.
        World::BuildScope build(tw.world());
        auto& s = portrait.AddComponent<SpriteChanger>();
        s.Char0 = "mage";
        s.Char2 = "archer";
    }
    tw.StepFrames(1);
    EXPECT_EQ(previewImage.sprite, "scene-set");
    EXPECT_EQ(portraitImage.sprite, "scene-set") << "the Warrior keeps the portrait the scene set";
    EXPECT_EQ(label.text, "scene-set");

    // Detection is called on DetectSelectedMap, but the words come from the ChangeText on the same
    // object. The fields count from 1 and the maps from 0: map 0 gives sprite1 and Texto1, map 1
    // gives sprite2 and Texto2.
    Store(tw, 0, 2);
    changer.Change();
    detect.Detection();
    EXPECT_EQ(previewImage.sprite, "castle");
    EXPECT_EQ(label.text, "Castle");
    Store(tw, 1, 2);
    changer.Change();
    detect.Detection();
    EXPECT_EQ(previewImage.sprite, "burgh");
    EXPECT_EQ(label.text, "Burgh");
}

TEST(SelectionWidgets, SelectionPanelRefreshTintsButtonsThenPlayButton) {
    TestWorld tw;
    Store(tw, 0, 2);
    GameObject* panel;
    Button* mage;
    Button* archer;
    Button* play;
    Image* selectedImage;
    {
        World::BuildScope build(tw.world());
        panel = &tw->CreateObject("Panel");
        // Makes a choice button as a child of the panel, where UpdateColors has to reach it.
        auto makeChoice = [&](const char* name, int id) -> Button& {
            GameObject& o = tw->CreateObject(name, panel);
            auto& b = o.AddComponent<Button>();
            auto& s = o.AddComponent<SelectionButton>();
            s.iD = id;
            // Pure red and pure blue, so a single channel tells which tint was applied.
            s.selected = Color{1, 0, 0, 1};
            s.unselected = Color{0, 0, 1, 1};
            return b;
        };
        mage = &makeChoice("Mage", 0);
        archer = &makeChoice("Archer", 2);
        GameObject& start = tw->CreateObject("Start", panel);
        play = &start.AddComponent<Button>();
        start.AddComponent<ButtonDisabler>();
        panel->AddComponent<MapsCointainer>().StartButton = &start;
        // Created without a parent, so this widget has to pick up character 2 without the panel's
        // help.
        GameObject& tag = tw->CreateObject("Tag");
        selectedImage = &tag.AddComponent<Image>();
        auto& sb = tag.AddComponent<SelectedButton>();
        sb.number = 2;
        sb.selected = Color{0, 1, 0, 1};
    }
    tw.StepFrames(1);
    EXPECT_EQ(archer->colors.normalColor.r, 1.0f);
    // The highlighted colour must take the tint too, or pointing at the chosen button would hide
    // that it is chosen.
    EXPECT_EQ(archer->colors.highlightedColor.r, 1.0f);
    EXPECT_EQ(mage->colors.normalColor.b, 1.0f);
    EXPECT_EQ(selectedImage->color.g, 1.0f);
    EXPECT_TRUE(play->interactable);

    Store(tw, 0, 1);  // the Warrior: nothing selected, not playable
    // A single call must both clear the archer's tint and disable the start button through
    // StartButton.
    panel->GetComponent<MapsCointainer>()->UpdateColors();
    EXPECT_EQ(archer->colors.normalColor.b, 1.0f);
    EXPECT_FALSE(play->interactable);
}

TEST(SelectionWidgets, MapCameraViewPressedTwiceReturnsToTheMainCamera) {
    TestWorld tw;
    GameObject& mainObject = tw->CreateObject("Main Camera");
    auto& main = mainObject.AddComponent<Camera>();
    GameObject& mapObject = tw->CreateObject("MapCamera");
    Camera* map;
    {
        World::BuildScope build(tw.world());
        map = &mapObject.AddComponent<Camera>();
        // Neither main nor enabled when the scope closes, so the test begins with the main camera
        // in charge.
        map->isMain = false;
        map->SetEnabled(false);
        mapObject.AddComponent<MapCameraView>();
    }
    tw.StepFrames(1);
    auto* view = mapObject.GetComponent<MapCameraView>();
    // Each press swaps the two cameras, so exactly one is enabled after it. Both are checked each
    // time, since leaving both on or both off would be wrong too.
    view->Pressed();
    EXPECT_TRUE(map->enabled());
    EXPECT_FALSE(main.enabled());
    view->Pressed();
    EXPECT_FALSE(map->enabled());
    EXPECT_TRUE(main.enabled());
}

}  // namespace
}  // namespace lf::testing
