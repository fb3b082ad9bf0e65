/*
 * Feeds found games straight into the join list, as name and address, and checks which entries end
 * up under its layout. Each test runs one frame before the first game is reported and usually
 * another before reading the entries. The count of listed games and the layout's children are
 * checked separately, since both have to agree.
 */
#include <gtest/gtest.h>

#include "net/button_server_script.h"
#include "net/join_menu_script.h"
#include "platform/ui/label.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

struct JoinList {
    TestWorld tw;
    JoinMenuScript* list = nullptr;
    GameObject* layout = nullptr;
    GameObject* back = nullptr;

    JoinList() {
        // Must be registered under the same name as ButtonTemplate below, which is how the list
        // refers to its entries.
        tw->templates.Register("GameEntry", [](World& w) -> GameObject& {
            GameObject& entry = w.CreateObject("GameEntry");
            w.CreateObject("Caption", &entry).AddComponent<Label>();
            entry.AddComponent<ButtonServerScript>();
            return entry;
        });
        World::BuildScope build(tw.world());
        GameObject& panel = tw->CreateObject("JoinMenu");
        layout = &tw->CreateObject("Layout", &panel);
        back = &tw->CreateObject("Back", layout);
        list = &panel.AddComponent<JoinMenuScript>();
        list->Layout = layout;
        list->BackButton = back;
        list->ButtonTemplate = "GameEntry";
    }
    // Back has no ButtonServerScript and is skipped. The result follows child order, so comparing
    // whole vectors checks the order too.
    std::vector<std::string> Listed() {
        std::vector<std::string> out;
        for (GameObject* c : layout->children())
            if (auto* s = c->GetComponent<ButtonServerScript>()) out.push_back(s->caption() + "@" + s->address);
        return out;
    }
};

TEST(JoinList, SameNameMergesKeepingTheFirstAddressAndBackStaysLast) {
    JoinList j;
    j.tw.StepFrames(1);
    j.list->GameFound("Ana", "10.0.0.1:7777");
    j.list->GameFound("Ana", "10.0.0.2:7777");
    j.list->GameFound("Bo", "10.0.0.3:7777");
    j.tw.StepFrames(1);
    EXPECT_EQ(j.Listed(), (std::vector<std::string>{"Ana@10.0.0.1:7777", "Bo@10.0.0.3:7777"}));
    EXPECT_EQ(j.layout->children().back(), j.back);
    EXPECT_TRUE(j.tw.LogContains("Refreshed"));
}

TEST(JoinList, AtMostThreeGamesAndAFourthAfterOneExpires) {
    JoinList j;
    j.tw.StepFrames(1);
    // The shared address shows that games are told apart by name alone.
    for (const char* n : {"A", "B", "C", "D"}) j.list->GameFound(n, "10.0.0.9:1");
    j.tw.StepFrames(1);
    EXPECT_EQ(j.list->listedGames(), 3);
    EXPECT_EQ(j.Listed().size(), 3u);
    // B and C keep sending; A stops and expires 3 s after its last beacon.
    for (int i = 0; i < 4; ++i) {
        j.tw.StepSeconds(1.0);
        j.list->GameFound("B", "10.0.0.9:1");
        j.list->GameFound("C", "10.0.0.9:1");
        // D is turned away while A, B and C fill the three slots, so it is offered again every
        // second; the offer at about 4 s comes after A's 3 s have run out.
        j.list->GameFound("D", "10.0.0.9:1");
    }
    j.tw.StepFrames(1);
    std::vector<std::string> listed = j.Listed();
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "D@10.0.0.9:1"), listed.end()) << "D takes A's slot";
}

TEST(JoinList, EmptyNameIsNeverListedAndRemoveSpawnEmptiesTheList) {
    JoinList j;
    j.tw.StepFrames(1);
    j.list->GameFound("", "10.0.0.1:1");
    EXPECT_EQ(j.list->listedGames(), 0);
    j.list->GameFound("A", "10.0.0.1:1");
    j.list->GameFound("B", "10.0.0.2:1");
    j.list->RemoveSpawn();
    j.list->RemoveSpawn();  // twice in one frame forgets each game once
    j.tw.StepFrames(1);
    // Taking both games off the count in each call would leave 2 - 2 - 2 = -2 instead of 0.
    EXPECT_EQ(j.list->listedGames(), 0);
    EXPECT_TRUE(j.Listed().empty());
    // A new game after the clearing shows that the slots are free again and no old entry comes
    // back.
    j.list->GameFound("C", "10.0.0.3:1");
    j.tw.StepFrames(1);
    EXPECT_EQ(j.Listed(), (std::vector<std::string>{"C@10.0.0.3:1"}));
}

}  // namespace
}  // namespace lf::testing
