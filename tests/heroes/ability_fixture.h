/*
 * Builds the scene the ability tests press buttons in: six attack pools, eight HUD buttons that
 * record the cooldowns they receive, and a hero of a chosen class. SetUp registers the attack
 * templates, then makes the pools that refer to them by name, then the buttons. A test calls Hero,
 * presses an ability, steps time, and reads the result back through InPlay for the attacks and
 * Cooldowns for the button.
 */
#pragma once
// A hero with the match's attack pools and the action buttons on its HUD, for ability and skill
// tests.

#include "attacks/basic_flecha.h"
#include "attacks/basic_proyectile.h"
#include "attacks/freeze_script.h"
#include "attacks/poison_mago_script.h"
#include "attacks/spell_script.h"
#include "attacks/trap_script.h"
#include "game/attack_templates.h"
#include "hero_fixture.h"
#include "match/object_pooler_script.h"
#include "shared/codes.h"
#include "shared/layers.h"
#include "shared/names.h"

namespace lf::testing {

// Stands in for the cooldown button behaviour: records the cooldowns it is handed.
class CooldownProbe : public Behaviour {
public:
    // In the order received and never emptied here; a test that counts a single press clears it
    // first.
    std::vector<float> cooldowns;
    // Messages with another name are left unhandled. The cooldown message counts as handled even
    // if its argument is not a float, but then nothing is recorded.
    bool OnMessage(std::string_view name, const MessageArg& arg) override {
        if (name != ActionButtons::kPonerEnCd) return false;
        if (const float* cd = std::get_if<float>(&arg)) cooldowns.push_back(*cd);
        return true;
    }
};

class AbilityTest : public HeroTest {
protected:
    // Keyed by pool name and filled by MakePools. Look up only names listed there: the index
    // operator adds a null pool for an unknown one.
    std::map<std::string, ObjectPoolerScript*> pools;

    void SetUp() override {
        HeroTest::SetUp();
        RegisterAttackTemplates(w);
        // Kept in memory so that a test can search the log for what a failed attack wrote.
        w.log.capture = true;
        w.log.echo = false;
        MakePools(12);
        MakeButtons();
    }

    void MakePools(int amount) {
        const std::pair<const char*, const char*> kinds[] = {
            {object_name::kMageBasicPooler, template_name::kMageBolt},
            {object_name::kMageFirePooler, template_name::kMageFireSpell},
            {object_name::kMageFreezePooler, template_name::kMageFreeze},
            {object_name::kMagePoisonPooler, template_name::kMagePoisonCloud},
            {object_name::kFlechasPooler, template_name::kFlecha},
            {object_name::kTrapPooler, template_name::kTrap},
        };
        // Stays open until the function returns, so every pool has its template and amount before
        // the scope closes.
        World::BuildScope build(w);
        for (const auto& [poolName, templateName] : kinds) {
            GameObject& o = w.CreateObject(poolName);
            ObjectPoolerScript& p = o.AddComponent<ObjectPoolerScript>();
            p.pooledObject = templateName;
            p.pooledAmount = amount;
            pools[poolName] = &p;
        }
    }

    void MakeButtons() {
        World::BuildScope build(w);
        GameObject& im = hud->gameObject();
        Ref<GameObject>* slots[] = {&hud->buttons.botonBasicMage,    &hud->buttons.botonBasicWarr,
                                    &hud->buttons.botonBasicArcher,  &hud->buttons.botonSpell1Mage,
                                    &hud->buttons.botonPoisonMage,   &hud->buttons.botonSpell2Mage,
                                    &hud->buttons.botonSpell1Archer, &hud->buttons.botonSpell2Archer};
        for (Ref<GameObject>* slot : slots) {
            GameObject& b = w.CreateObject("Button", &im);
            b.AddComponent<CooldownProbe>();
            // Buttons start switched off; a test turns on the one whose cooldown it wants to see.
            b.SetActive(false);
            *slot = &b;
        }
    }

    // Returns the probe's own list, not a copy, so that callers can clear it.
    static std::vector<float>& Cooldowns(const Ref<GameObject>& button) {
        return button->GetComponent<CooldownProbe>()->cooldowns;
    }

    Movement& Hero(Character c, glm::vec3 at = {0, 0, 0}) {
        // Written before MakeHero, so that the hero is made with the chosen class already in the
        // settings.
        w.settings.SetInt(settings_key::kCharacter, static_cast<int>(c));
        Movement& m = MakeHero(at);
        m.gameObject().layer = layer::kHeroes;  // as the "Player" template sets it
        // The spawn point ahead of the hero, as the "Player" template hangs it.
        for (GameObject* c : m.gameObject().children())
            if (c->CompareTag(tag::kPIP)) c->transform().localPosition = glm::vec3(0.9f, 0, 0);
        tw.StepPhysicsTicks(1);
        return m;
    }

    // Pooled objects of a pool that are in play.
    template <class T>
    std::vector<T*> InPlay(const char* poolName) {
        // Skips entries whose object is gone or inactive. There is one result per active object,
        // in pool order, and it is null if that object has no T, so the size counts objects
        // whichever type is asked for.
        std::vector<T*> out;
        for (const Ref<GameObject>& o : pools[poolName]->pooledObjects)
            if (o && o->activeSelf()) out.push_back(o->GetComponent<T>());
        return out;
    }
};

}  // namespace lf::testing
