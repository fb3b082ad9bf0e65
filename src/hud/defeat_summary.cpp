/*
 * Turns the match's numbers and the run's picks into the popup's lines, and raises the stored best
 * round and kills when they are beaten. Show copies the stored bests on its first call, before it
 * writes any; the marks are judged against that copy, while the values written and printed are
 * judged against the store as it is now. SkillsLine resolves each pick to the skill it belongs to
 * before grouping, so an upgrade never gets an entry of its own.
 */
#include "hud/defeat_summary.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "heroes/skill_table.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "shared/best_keys.h"
#include "shared/codes.h"

namespace lf {

namespace {

// An empty reference or an object without a Label is skipped, so Show still fills the other lines
// of a popup that lacks one.
void Write(const Ref<GameObject>& object, const std::string& text) {
    if (object)
        if (auto* label = object->GetComponent<Label>()) label->text = text;
}

// The first of `a` or `b` among the picks (a slot's two choices), or -1.
int PickedOf(const RunRecord& run, int a, int b) {
    for (int i = 0; i < run.pickCount; ++i)
        if (run.picks[static_cast<size_t>(i)] == a || run.picks[static_cast<size_t>(i)] == b)
            return run.picks[static_cast<size_t>(i)];
    return -1;
}

// The skill an upgrade raises (the slot's choice among the picks); the id itself for a skill.
int RaisedSkill(const RunRecord& run, int id) {
    // The basic slot holds a single skill, so its upgrade needs no lookup. The other slots offer
    // two, and only the picks tell which of them an upgrade belongs to.
    switch (id) {
        case skill::kBasicUpgrade: return skill::kBasicAttack;
        case skill::kFirstSpellUpgrade: return PickedOf(run, skill::kFirstSpellA, skill::kFirstSpellB);
        case skill::kSecondSpellUpgrade: return PickedOf(run, skill::kSecondSpellA, skill::kSecondSpellB);
        case skill::kFirstPassiveUpgrade: return PickedOf(run, skill::kFirstPassiveA, skill::kFirstPassiveB);
        case skill::kSecondPassiveUpgrade: return PickedOf(run, skill::kSecondPassiveA, skill::kSecondPassiveB);
        default: return id;
    }
}

}  // namespace

const char* DefeatSummary::ClassName(int character) {
    // A code outside the three classes is no error and gets the neutral wording.
    switch (static_cast<Character>(character)) {
        case Character::Mage: return "the Mage";
        case Character::Warrior: return "the Warrior";
        case Character::Archer: return "the Archer";
        default: return "this hero";
    }
}

std::string DefeatSummary::SurvivedClock(float seconds) {
    // Fractions are floored and negative times become 0. For 3725.9 the total is 3725: h is 1, m
    // is 62 % 60 = 2 and s is 5.
    const long total = std::max(0L, static_cast<long>(std::floor(seconds)));
    const long h = total / 3600, m = total / 60 % 60, s = total % 60;
    return h > 0 ? fmt::format("{}:{:02}:{:02}", h, m, s) : fmt::format("{}:{:02}", m, s);
}

std::string DefeatSummary::SkillsLine(int character, const RunRecord& run) {
    // Skill ids are below 16: one upgrade count per id, in the order each skill first shows up.
    std::array<int, 16> upgrades{};
    std::array<int, 16> order{};
    int skills = 0;
    for (int i = 0; i < run.pickCount; ++i) {
        const int id = run.picks[static_cast<size_t>(i)];
        const int raised = RaisedSkill(run, id);
        // An upgrade whose slot has no chosen skill among the picks resolves to -1 and is dropped.
        // The upper bound keeps raised a valid index for both arrays.
        if (raised < 0 || raised >= 16) continue;
        // Only the first `skills` entries of order are filled. Searching the whole array would
        // find id 0 in the zeros behind them and lose that skill.
        const bool known = std::find(order.begin(), order.begin() + skills, raised) != order.begin() + skills;
        if (!known) order[static_cast<size_t>(skills++)] = raised;
        // A skill's own pick maps to itself and is not counted. Picking first spell A, the basic
        // upgrade and the first spell upgrade gives the order A, basic attack, each with a count
        // of 1.
        if (raised != id) ++upgrades[static_cast<size_t>(raised)];
    }
    std::string line;
    for (int k = 0; k < skills; ++k) {
        const int id = order[static_cast<size_t>(k)];
        const char* name = SkillCardName(character, id);
        if (name == nullptr) continue;  // a class without cards (the Warrior's sword)
        if (!line.empty()) line += ", ";
        line += name;
        if (upgrades[static_cast<size_t>(id)] > 0) line += fmt::format(" +{}", upgrades[static_cast<size_t>(id)]);
    }
    return line.empty() ? "No skills picked" : "Skills: " + line;
}

void DefeatSummary::Show(const Match& match, const RunRecord& run) {
    World& w = world();
    const char* roundKey = best_key::Round(match.character);
    const char* killsKey = best_key::Kills(match.character);
    // This must come before the SetInt calls below. With 5 stored, a first call with round 7
    // stores 7; a repeat still compares 7 with 5, so the mark stays on.
    if (!compared_) {
        compared_ = true;
        bestRoundBefore_ = roundKey != nullptr ? w.settings.GetInt(roundKey) : 0;
        bestKillsBefore_ = killsKey != nullptr ? w.settings.GetInt(killsKey) : 0;
    }
    // Equalling the old best earns no mark, and neither does a class without a key, since nothing
    // is stored for it.
    newRound_ = roundKey != nullptr && match.round > bestRoundBefore_;
    newKills_ = killsKey != nullptr && match.kills > bestKillsBefore_;
    // A best is never lowered, also not by a later, smaller report of the same match.
    const int bestRound = std::max(roundKey != nullptr ? w.settings.GetInt(roundKey) : 0, match.round);
    const int bestKills = std::max(killsKey != nullptr ? w.settings.GetInt(killsKey) : 0, match.kills);
    // Written only on a change, so a repeated call with the same or smaller numbers leaves the
    // store untouched.
    if (roundKey != nullptr && bestRound != w.settings.GetInt(roundKey)) w.settings.SetInt(roundKey, bestRound);
    if (killsKey != nullptr && bestKills != w.settings.GetInt(killsKey)) w.settings.SetInt(killsKey, bestKills);

    if (NewBestRound) NewBestRound->SetActive(newRound_);
    if (NewBestKills) NewBestKills->SetActive(newKills_);
    Write(SurvivedText, fmt::format("Survived {} \u00b7 level {}", SurvivedClock(match.survivedSeconds), match.level));
    Write(SkillsText, SkillsLine(match.character, run));
    if (roundKey != nullptr)
        Write(BestText, fmt::format("Best as {}: round {} \u00b7 {} {}", ClassName(match.character), bestRound,
                                    bestKills, bestKills == 1 ? "kill" : "kills"));
    else
        Write(BestText, "");
}

void DefeatSummary::OnDestroyed() {
    // The match's last frame of play is kept for its screenshot until the match goes.
    if (auto* renderer = world().GetService<Renderer>()) renderer->DropKeptFrame();
}

}  // namespace lf
