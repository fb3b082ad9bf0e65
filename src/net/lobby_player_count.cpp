/*
 * Works out on each tick what the lobby should say, from the character buttons and the connection
 * manager's state, and touches the labels only when that differs from the shown fields.
 */
#include "net/lobby_player_count.h"

#include <string>

#include "net/character_multiplayer_button.h"
#include "platform/net/connection_manager.h"
#include "platform/ui/label.h"
#include "shared/names.h"

namespace lf {

void LobbyPlayerCount::OnTick() {
    int count = 0;
    if (GameObject* container = world().Find(object_name::kCharactersButtonsHere))
        for (GameObject* child : container->children())
            if (child->GetComponent<CharacterMultiplayerButton>() != nullptr) ++count;
    GameObject* nm = world().Find(object_name::kNetworkManager);
    auto* manager = nm != nullptr ? nm->GetComponent<ConnectionManager>() : nullptr;
    const int limit = manager != nullptr ? manager->maxPlayers : 0;
    // Joining ends when the first character button appears. The dots below run from 1 to 3, with 0
    // for not joining: at 10.5 s, 10.5 * 3 is cut to 31, 31 % 3 is 1, and two dots show.
    const bool joining = count == 0 && manager != nullptr && manager->isClientActive() && !manager->isServerActive();
    // While joining the dots grow, a step every third of a second, so the wait reads as work.
    const int dots = joining ? 1 + static_cast<int>(world().clock.realTimeExact() * kDotSteps) % kDotSteps : 0;
    const bool joiner = manager != nullptr && manager->isClientActive() && !manager->isServerActive();
    // shownCount_ starts at -1, which no count equals, so the first tick gets past this test.
    if (count == shownCount_ && limit == shownLimit_ && joining == shownJoining_ && dots == shownDots_ &&
        joiner == shownJoiner_)
        return;
    shownJoiner_ = joiner;
    shownCount_ = count;
    shownLimit_ = limit;
    shownJoining_ = joining;
    shownDots_ = dots;
    if (GameObject* h = hint.get())
        if (auto* hintLabel = h->GetComponent<Label>()) {
            // Joining is tested first because a player who is still joining counts as a joiner
            // too.
            const std::string& wanted = joining ? joiningHint : joiner ? joinedHint : hostHint;
            if (hintLabel->text != wanted) hintLabel->text = wanted;
        }
    if (GameObject* o = joinedOnly.get()) o->SetActive(joiner && count > 0);
    auto* label = gameObject().GetComponent<Label>();
    if (label == nullptr) return;
    if (joining)
        label->text = std::string("Joining") + std::string(static_cast<size_t>(dots), '.');
    else
        label->text = count == 0 ? std::string() : std::to_string(count) + " / " + std::to_string(limit) + " players";
}

}  // namespace lf
