#pragma once
// The list of LAN games on the join panel: at most three, one entry per host name, each
// forgotten 3 s after its last beacon; a game of another version is listed greyed and cannot be
// joined. Below the list, a field takes an address to join where beacons do not arrive.

#include "net/join_address.h"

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
    Ref<GameObject> AddressField;    // the InputField for "address" or "address:port"
    Ref<GameObject> AddressMessage;  // the Label that says what is wrong with the typed text
    HostResolver resolver = ResolveHostName;  // how typed names are looked up

    void OnCreate() override;
    // `sameVersion`: the host runs this game's version (its beacon says so). `players` of
    // `playerLimit` are in it; the entry shows "2 / 4" (nothing when both are 0).
    void GameFound(const std::string& name, const std::string& address, bool sameVersion = true, int players = 0,
                   int playerLimit = 0);
    // The address field's Join button: checks the text; bad text gets a message and no attempt,
    // good text joins exactly as a click on a listed game does.
    void JoinByAddress();
    void SetAddressMessage(const std::string& text);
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
