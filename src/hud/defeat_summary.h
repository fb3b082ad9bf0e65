#pragma once
// The defeat popup's account of the match: the time survived and the level, the skills picked,
// and this class's best round and kills, kept in the settings store under keys of their own
// (shared/best_keys.h). A beaten best is stored at once and marked "New best" beside its line.
//
// It sits on the defeat popup; InputManager::LostGame calls Show with the round controller's
// round and kills. Later calls in the same match (the design lets LostGame run again) compare
// with the bests as they were before the match, so a mark stays what the match earned.

#include <string>

#include "hud/run_record.h"
#include "platform/world.h"

namespace lf {

class DefeatSummary : public Behaviour {
public:
    // Labels (scene references) and the two marks, shown only when their best was beaten.
    Ref<GameObject> SurvivedText, SkillsText, BestText;
    Ref<GameObject> NewBestRound, NewBestKills;

    struct Match {
        int character = 0;  // character code
        int round = 0;
        int kills = 0;
        int level = 1;
        float survivedSeconds = 0.0f;
    };
    void Show(const Match& match, const RunRecord& run);

    bool newBestRound() const { return newRound_; }
    bool newBestKills() const { return newKills_; }

    // "0:42", "12:05", "1:02:05".
    static std::string SurvivedClock(float seconds);
    // The picks grouped by skill in the order first picked, upgrades counted on the skill they
    // raise: "Air Bolt +2, Arcane Mind, Fire Spell +1"; "No skills picked" for none.
    static std::string SkillsLine(int character, const RunRecord& run);
    // "the Mage", "the Archer", "the Warrior".
    static const char* ClassName(int character);

    void OnDestroyed() override;

private:
    bool compared_ = false;
    int bestRoundBefore_ = 0, bestKillsBefore_ = 0;
    bool newRound_ = false, newKills_ = false;
};

}  // namespace lf
