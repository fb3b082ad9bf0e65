#pragma once
// The list of LAN games on the join panel: at most three, one entry per host name, each
// forgotten 3 s after its last beacon.

#include <array>
#include <string>
#include <vector>

#include "platform/world.h"

namespace lf {

class ButtonServerScript;

class JoinMenuScript : public Behaviour {
public:
    static constexpr int kMaxGames = 3;

    Ref<GameObject> Layout;      // the entries' container, a direct child of this object
    Ref<GameObject> BackButton;  // kept after the entries
    std::string ButtonTemplate;  // one list entry (a button with a caption and ButtonServerScript)

    void OnCreate() override;
    void GameFound(const std::string& name, const std::string& address);
    void DeleteGame(const std::string& name);
    void RemoveSpawn();

    int listedGames() const { return totalGames; }

private:
    void FindEntries();
    Ref<GameObject> lastGame;
    std::array<std::string, kMaxGames> names{};
    std::vector<ButtonServerScript*> buttons;
    int totalGames = 0;
};

}  // namespace lf
