// Abilities of the hero controller: presses start a cast, the physics tick fires the attack, and
// each attack takes its object from a pool, copies the hero's values onto it and activates it.
#include <cmath>

#include "attacks/basic_flecha.h"
#include "attacks/basic_proyectile.h"
#include "attacks/freeze_script.h"
#include "attacks/poison_mago_script.h"
#include "attacks/spell_script.h"
#include "attacks/sword_script.h"
#include "attacks/trap_script.h"
#include "heroes/movement.h"
#include "heroes/hero_events.h"
#include "match/object_pooler_script.h"
#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "shared/codes.h"
#include "shared/layers.h"
#include "shared/names.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

namespace {
constexpr float kDegToRad = 0.01745f;  // as the facing formulas store it
constexpr float kMaxSpread = 2.0f;  // degrees either way
// ShootVolley numbers its arrows from 1, since place 0 means the single shot from the bow; nine
// arrows therefore use children 0 to 8 of the spawn point.
constexpr int kVolleyArrows = 9;

// Takes a free object from a pool; null (the pool logged why) skips the attack.
GameObject* Take(const Ref<ObjectPoolerScript>& pool) {
    return pool ? pool->getPooledObject() : nullptr;
}
}  // namespace

// Shared by the own hero's press and by ReplayAbility for a puppet. The self-stun, the animation
// and the HUD cooldown start at once, while the attack itself waits in abilities until
// FirePendingAttacks finds its slot due. An id outside the three slots is ignored.
void Movement::AbilityUse(int ability) {
    if (ability < ability::kBasic || ability > ability::kSecondSpell) return;
    const float now = world().clock.time();
    const HeroAbilities::CastTiming cast = HeroAbilities::CastOf(ability, currentChar);
    // One moment serves both the stun and the shot: a cast used at 10.0 s with a delay of 0.3 s is
    // due at 10.3 s, and a stunning one holds the hero until then.
    const float at = now + cast.delay;
    // One slow per drawn arrow: a press while a shot is pending only moves its time.
    if (ability == ability::kBasic && currentChar == static_cast<int>(Character::Archer) && !abilities.ToBasic)
        speedMultiplier -= HeroAbilities::kArcherDrawSlow;
    if (cast.stuns) SelfStun(at);
    if (cast.animation != nullptr)
        if (Animator* anim = animat.get()) anim->Play(cast.animation);
    if (HeroEvents* hud = HudEvents()) hud->abilityCoolingDown.Emit(ability, abilities.Cooldown(ability));
    // Scheduling stays below the draw-slow test, which has to see ToBasic as it was before this
    // press.
    abilities.Schedule(ability, at);
    ++abilitiesUsed;
    // The host fires it for real (a client's own cast hurts nothing) and the teammates see it.
    if (!IsPuppet() && replication_) replication_->OwnAbilityUsed(ability);
}

// Class, picks and stats are written before AbilityUse, because the timing is looked up by
// currentChar and the shot reads the stats when it comes due. The pose is kept per slot for
// FireReplayed, so a second cast of a slot that is still pending replaces the first one's pose.
// With null values the puppet casts with what it already has.
void Movement::ReplayAbility(const HeroReplication::CastIntent& c, const HeroReplication::AbilityCast* values) {
    // The range test also guards the index into replayed_ further down.
    if (!IsPuppet() || c.ability < ability::kBasic || c.ability > ability::kSecondSpell) return;
    if (values != nullptr) {
        BecomeClass(values->character);
        progression.active2 = values->active2;
        progression.active3 = values->active3;
        abilities.stats = values->stats;
    }
    replayed_[c.ability] = ReplayedUse{c.position, c.yaw};
    Face(c.yaw);
    AbilityUse(c.ability);
}

// The puppet's counterpart of SkillUpgraded, without sound or HUD. The class comes first because
// ApplySkill is given currentChar to find the pick by.
void Movement::TakeTeammatePick(int character, int skill) {
    if (!IsPuppet()) return;
    BecomeClass(character);
    ++progression.picks;
    progression.ApplySkill(currentChar, skill, abilities.stats, vitals);
    gameObject().layer = layer::kPuppets;  // a teammate still making its first pick was out of play
}

// The argument is a moment on the game clock, not a length. A later call replaces the earlier end,
// even with a sooner one.
void Movement::SelfStun(float until) {
    stunned = true;
    timeToUnStun = until;
}

// Tests the three slots against one reading of the clock, so more than one can fire in the same
// call. Each due slot has its flag cleared even when the class has nothing to fire, as with a
// Warrior's spells, so that the use does not stay pending.
void Movement::FirePendingAttacks() {
    const float now = world().clock.time();
    const Character cls = static_cast<Character>(currentChar);
    HeroAbilities& a = abilities;
    if (a.BasicDue(now)) {
        a.ToBasic = false;
        switch (cls) {
            case Character::Warrior: FireReplayed(ability::kBasic, &Movement::SwingSword); break;
            case Character::Archer:
                FireReplayed(ability::kBasic, &Movement::ShootBasicArrow);
                // Gives back the slow that AbilityUse took when the arrow was drawn. Both places
                // must use the same amount, once per drawn arrow, or the Archer's speed would
                // drift from shot to shot.
                speedMultiplier += HeroAbilities::kArcherDrawSlow;
                break;
            default: FireReplayed(ability::kBasic, &Movement::ShootMageBasic); break;
        }
    }
    // The spell slots fire the option picked for them (option B: `active2` 2, `active3` 4).
    if (a.Spell1Due(now)) {
        if (cls == Character::Archer) {
            FireReplayed(ability::kFirstSpell,
                         progression.active2 == 2 ? &Movement::ShootPowerShot : &Movement::ShootVolley);
        } else if (cls != Character::Warrior) {
            // A hero here with active2 at neither 1 nor 2 fires nothing, while the Archer's slot
            // above falls back to the volley for any value but 2.
            if (progression.active2 == 1)
                FireReplayed(ability::kFirstSpell, &Movement::CastFireSpell);
            else if (progression.active2 == 2)
                FireReplayed(ability::kFirstSpell, &Movement::CastPoisonSpell);
        }
        a.ToSp1 = false;
    }
    if (a.Spell2Due(now)) {
        // Both classes share the same two attacks with the options swapped: at 4 the Archer
        // freezes and the Mage sets a trap, at any other value it is the other way round.
        const bool optionB = progression.active3 == 4;
        if (cls == Character::Archer) {
            FireReplayed(ability::kSecondSpell,
                         optionB ? &Movement::CastFreezeSpell : &Movement::SetTrap);  // B: Frost Nova
        } else if (cls != Character::Warrior) {
            FireReplayed(ability::kSecondSpell,
                         optionB ? &Movement::SetTrap : &Movement::CastFreezeSpell);  // B: Rune Trap
        }
        a.ToSp2 = false;
    }
}

// The own hero fires from where it stands. A puppet's samples keep moving and turning it: its
// attack leaves from where, and the way, its owner stood at the use, and the puppet goes back to
// what its samples show.
void Movement::FireReplayed(int slot, void (Movement::*fire)()) {
    if (!IsPuppet()) {
        (this->*fire)();
        return;
    }
    Transform& t = transform();
    const glm::vec3 shown = t.position();
    const ReplayedUse& use = replayed_[slot];
    // The recorded position is flat, its y being the world's z, so the height is taken from where
    // the puppet is shown.
    t.SetPosition(glm::vec3(use.position.x, shown.y, use.position.y));
    Face(use.yaw);
    (this->*fire)();
    t.SetPosition(shown);
}

// A unit vector in the ground plane, with yaw 0 along +x. The yaw is negated, so a yaw of 90 gives
// about (0, 0, -1). FireArrow does the same sum with the arrow's own yaw.
glm::vec3 Movement::FacingDirection() const {
    const float yaw = transform().eulerAngles().y;
    return glm::vec3(std::cos(-yaw * kDegToRad), 0.0f, std::sin(-yaw * kDegToRad));
}

// Places a pooled attack at the projectile spawn point with the hero's rotation.
void Movement::PlaceAtPIP(GameObject& attack) const {
    const GameObject* pip = PIPObj.get();
    attack.transform().SetPosition(pip != nullptr ? pip->transform().position()
                                                  : transform().position());
    attack.transform().SetRotation(transform().rotation());
}

// Pushes along the hero's facing, whatever rotation the attack has. An attack without a rigid body
// stays where it was placed.
void Movement::Launch(GameObject& attack, float force) const {
    if (RigidBody* rb = attack.GetComponent<RigidBody>()) rb->AddForce(FacingDirection() * force);
}

// The values are copied again for each shot, since a pooled object may still hold those of an
// earlier use. They are written before SetActive, so the bolt does not go live with old numbers.
void Movement::ShootMageBasic() {
    GameObject* o = Take(basicProyectilPoolerScript);
    // Stored before the null test: when the pool gives nothing, lastProyectil becomes null instead
    // of keeping an earlier attack.
    lastProyectil = o;
    if (o == nullptr) return;
    if (auto* b = o->GetComponent<BasicProyectile>()) {
        const AbilityStats& s = abilities.stats;
        b->attack = s.BoltValues(owner);
        b->slowAmount = s.boltSlowAmount;
        b->slowDuration = s.boltSlowDuration;
    }
    PlaceAtPIP(*o);
    o->SetActive(true);
    Launch(*o, abilities.stats.basicSpeed);
    PlaySoundAt(world(), sound_name::kBoltCast, transform().position());
}

// Takes nothing from a pool. The hit window comes separately as messages, which OnMessage hands to
// the child that carries the SwordScript.
void Movement::SwingSword() {
    if (Animator* anim = animat.get()) anim->Play("Warrior Atacando");
    PlaySoundAt(world(), sound_name::kSwordSwing, transform().position());
}

void Movement::ShootBasicArrow() { ShootArrow(0); }

// The volley's arrows differ from the basic shot only in kind and place. They read the same basic
// damage, push and piercing, so what improves the basic arrow improves the volley too.
void Movement::ShootArrow(int position) {
    const AbilityStats& s = abilities.stats;
    FireArrow(position, position == 0 ? attack_kind::kBasic : attack_kind::kVolleyArrow, s.basicDamage, s.basicPush,
              s.piercingArrows, s.piercingChance);
}

// The power shot: one arrow from the bow that passes the first zombie for certain and goes on
// through the line as long as its piercing rolls hold; it keeps the Archer's other modifiers.
void Movement::ShootPowerShot() {
    const AbilityStats& s = abilities.stats;
    // The volley kind keeps FireArrow from playing its own shot sound, so the one below is the
    // only one heard.
    FireArrow(0, attack_kind::kVolleyArrow, s.powerShotDamage, s.powerShotPush, true, 1.0f);
    PlaySoundAt(world(), sound_name::kArrowShot, transform().position());
}

void Movement::FireArrow(int position, int kind, int damage, int push, bool piercing, float piercingChance) {
    GameObject* o = Take(basicFlechaPoolerScript);
    lastProyectil = o;
    if (o == nullptr) return;
    GameObject* pip = PIPObj.get();
    if (position == 0 || pip == nullptr) {
        PlaceAtPIP(*o);
    } else {
        // A place with no child of its own uses the spawn point itself: with five children, arrows
        // 6 to 9 would all leave from there and differ only in their spread.
        const int child = position - 1;
        const Transform& spot =
            child < pip->childCount() ? pip->GetChild(child)->transform() : pip->transform();
        o->transform().SetPosition(spot.position());
        o->transform().SetRotation(spot.rotation());
    }
    o->layer = layer::kArrows;
    if (auto* box = o->GetComponent<BoxCollider>()) box->SetEnabled(true);
    RigidBody* rb = o->GetComponent<RigidBody>();
    if (rb != nullptr) {
        // Clears whatever the arrow's last use left in its body, so that the force added below
        // starts from rest.
        rb->SetKinematic(false);
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(0.0f);
    }
    BasicFlecha* arrow = o->GetComponent<BasicFlecha>();
    if (arrow != nullptr) {
        arrow->attack = abilities.stats.ArrowValues(owner, kind, damage, push);
        arrow->piercing = piercing;
        arrow->initialPiercingChance = piercingChance;
        arrow->critChance = abilities.stats.critChance;
        arrow->blackArrow = abilities.stats.blackArrows;
        arrow->blackArrowBonus = abilities.stats.blackArrowBonus;
        arrow->fireArrows = abilities.stats.fireArrows;
        arrow->fireArrowDps = abilities.stats.fireArrowDPS;
    }
    // Read after the placement, because a volley arrow takes its yaw from its own child of the
    // spawn point and not from the hero.
    const float arrowYaw = o->transform().eulerAngles().y;
    o->SetActive(true);
    // Only the basic shot sounds here; otherwise a volley would play this nine times on top of its
    // own sound.
    if (kind == attack_kind::kBasic) PlaySoundAt(world(), sound_name::kArrowShot, transform().position());
    // A roll from 0 to 4 less 2 gives -2 to 2 degrees. With a roll of 1.5 and an arrow yaw of 30,
    // the angle below is -28.5 degrees, about -0.497 radians.
    abilities.randomNumb = world().random.Range(0.0f, 2.0f * kMaxSpread) - kMaxSpread;
    // Only the flight carries the spread; the drawn rotation stays the spawn rotation.
    const float a = (abilities.randomNumb - arrowYaw) * kDegToRad;
    // The script's direction and the force use the same angle, so what the arrow believes and how
    // it flies agree.
    if (arrow != nullptr) arrow->direction = glm::vec2(std::cos(a), std::sin(a));
    if (rb != nullptr)
        rb->AddForce(glm::vec3(std::cos(a) * abilities.stats.basicSpeed, 0.0f, std::sin(a) * abilities.stats.basicSpeed));
}

void Movement::ShootVolley() {
    for (int p = 1; p <= kVolleyArrows; ++p) ShootArrow(p);
    PlaySoundAt(world(), sound_name::kVolley, transform().position());
}

void Movement::CastFireSpell() {
    GameObject* o = Take(spell1MagePoolerScript);
    lastProyectil = o;
    if (o == nullptr) return;
    PlaceAtPIP(*o);
    if (auto* s = o->GetComponent<SpellScript>()) {
        s->attack = abilities.stats.FireSpellValues(owner);
        // The boost is worked out on the copy given to the spell. The hero's own AOEDamage stays
        // unboosted, as later upgrades add to it.
        s->AOEDamage = abilities.stats.Powered(abilities.stats.AOEDamage);
        s->duration = abilities.stats.AOEDuration;
        s->slowDuration = abilities.stats.SpellSlowDuration;
        s->slowAmount = abilities.stats.SpellSlowAmount;
    }
    o->SetActive(true);
    Launch(*o, abilities.stats.spellSpeed);
    PlaySoundAt(world(), sound_name::kFireCast, transform().position());
}

// Reads the same burn, slow and speed stats as the fire spell. The hero has one first spell at a
// time, and the pick that chose it filled them in.
void Movement::CastPoisonSpell() {
    GameObject* o = Take(PoisonMagePoolerScript);
    lastProyectil = o;
    if (o == nullptr) return;
    PlaceAtPIP(*o);
    if (auto* p = o->GetComponent<PoisonMagoScript>()) {
        p->PoisonPercentage = abilities.stats.Powered(abilities.stats.AOEDamage);
        p->attack = abilities.stats.PoisonValues(owner);
        p->slowDuration = abilities.stats.SpellSlowDuration;
        p->slowAmount = abilities.stats.SpellSlowAmount;
    }
    o->SetActive(true);
    Launch(*o, abilities.stats.spellSpeed);
    PlaySoundAt(world(), sound_name::kPoisonCloud, transform().position());
}

// No force is added: the freeze works from the spawn point, and its sound is played there rather
// than at the hero.
void Movement::CastFreezeSpell() {
    GameObject* o = Take(spell2MagePoolerScript);
    lastProyectil = o;
    if (o == nullptr) return;
    PlaceAtPIP(*o);
    if (auto* f = o->GetComponent<FreezeScript>()) {
        f->attack = abilities.stats.SecondSpellValues(owner);
        f->StunDuration = abilities.stats.spell2Stun;
    }
    o->SetActive(true);
    PlaySoundAt(world(), sound_name::kFreeze, o->transform().position());
}

void Movement::SetTrap() {
    GameObject* o = Take(trapPoolerScript);
    lastProyectil = o;
    if (o == nullptr) return;
    // Lies at the hero's own position, not at the spawn point the other pooled attacks use.
    o->transform().SetPosition(transform().position());
    o->transform().SetRotation(transform().rotation());
    if (auto* t = o->GetComponent<TrapScript>()) {
        t->attack = abilities.stats.SecondSpellValues(owner);
        t->StunDuration = abilities.stats.spell2Stun;
        t->TrapDuration = abilities.stats.trapDuration;
    }
    o->SetActive(true);
    PlaySoundAt(world(), sound_name::kTrapSet, transform().position());
}

// For a player query the answer is whether this hero belongs to that player, and an argument that
// is not an int counts as no. Hit-window messages go to the direct children with a SwordScript and
// count as handled even if there is none.
bool Movement::OnMessage(std::string_view name, const MessageArg& arg) {
    if (name == message::kHeroOfPlayer) {
        const int* player = std::get_if<int>(&arg);
        return player != nullptr && *player == owner;
    }
    if (name != SwordScript::kHitWindowOpen && name != SwordScript::kHitWindowClose) return false;
    for (GameObject* child : gameObject().children())
        if (child->GetComponent<SwordScript>() != nullptr) child->SendMessage(name, arg, false);
    return true;
}

}  // namespace lf
