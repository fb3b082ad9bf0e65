/*
 * Fills the end-of-match popup from a MatchResult. Show writes the round line, then goes through
 * the fixed rows, filling one per listed player and hiding the others. The static line builders
 * make the texts, while Child and Write find the labels and pass over a missing object or label,
 * so an incomplete row shows less and the rest still fills.
 */
#include "hud/match_end_screen.h"

#include <fmt/format.h>

#include "net/player_names.h"
#include "platform/ui/label.h"
#include "shared/plural.h"

namespace lf {

namespace {

void Write(GameObject* object, const std::string& text) {
    if (object != nullptr)
        if (auto* label = object->GetComponent<Label>()) label->text = text;
}

GameObject* Child(GameObject* row, std::string_view name) {
    if (row == nullptr) return nullptr;
    for (GameObject* c : row->children())
        if (c->name == name) return c;
    return nullptr;
}

}  // namespace

std::string MatchEndScreen::RoundLine(int round) { return fmt::format("Your team held out to round {}", round); }

std::string MatchEndScreen::NameLine(const MatchResult::Player& player, int ownPlayer, std::string_view name) {
    std::string line(name);
    if (player.index == ownPlayer) line += " (you)";
    if (player.left) line += " (left)";
    return line;
}

std::string MatchEndScreen::KillsLine(int kills) { return fmt::format("{} {}", kills, Plural(kills, "kill", "kills")); }

void MatchEndScreen::Show(const MatchResult& result, int ownPlayer) {
    Write(RoundText.get(), RoundLine(result.round));
    // Runs over the rows, not the players, so that unused ones get hidden: with playerCount 2,
    // rows 2 and up are switched off.
    for (int i = 0; i < kMaxPlayers; ++i) {
        GameObject* row = Rows[static_cast<size_t>(i)].get();
        if (row == nullptr) continue;
        const bool listed = i < result.playerCount;
        row->SetActive(listed);
        if (!listed) continue;
        // The row follows the position in the list; the name and the "(you)" mark go by p.index.
        const MatchResult::Player& p = result.players[static_cast<size_t>(i)];
        Write(Child(row, "Name"), NameLine(p, ownPlayer, PlayerNames::NameIn(world(), p.index)));
        Write(Child(row, "Kills"), KillsLine(p.kills));
    }
}

}  // namespace lf
