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
constexpr float kMageBasicCast = 0.25f;
constexpr float kWarriorBasicCast = 0.25f;
constexpr float kArcherDraw = 0.15f;
constexpr float kArcherDrawSlow = 0.5f;
constexpr float kSpell1Cast = 0.3f;
constexpr float kSpell2Cast = 0.4f;
constexpr float kMaxSpread = 2.0f;  // degrees either way
constexpr int kVolleyArrows = 9;

// Takes a free object from a pool; null (the pool logged why) skips the attack.
GameObject* Take(const Ref<ObjectPoolerScript>& pool) {
    return pool ? pool->getPooledObject() : nullptr;
}
}  // namespace

void Movement::AbilityUse(int ability) {
    const float now = world().clock.time();
    Animator* anim = animat.get();
    HeroEvents* hud = HudEvents();
    const Character cls = static_cast<Character>(currentChar);
    switch (ability) {
        case ability::kBasic:
            if (cls == Character::Archer) {
                timeToBasic = now + kArcherDraw;
                // One slow per drawn arrow: a press while a shot is pending only moves its time.
                if (!ToBasic) speedMultiplier -= kArcherDrawSlow;
            } else {
                const float cast = cls == Character::Warrior ? kWarriorBasicCast : kMageBasicCast;
                timeToBasic = now + cast;
                SelfStun(now + cast);
                if (cls == Character::Mage && anim != nullptr) anim->Play("MagoShooting");
            }
            if (hud != nullptr) hud->abilityCoolingDown.Emit(ability::kBasic, basicCooldown);
            ToBasic = true;
            break;
        case ability::kFirstSpell:
            timeToSpell1 = now + kSpell1Cast;
            SelfStun(timeToSpell1);
            if (cls == Character::Mage && anim != nullptr) anim->Play("MagoCasting");
            if (hud != nullptr) hud->abilityCoolingDown.Emit(ability::kFirstSpell, spell1Cooldown);
            ToSp1 = true;
            break;
        case ability::kSecondSpell:
            timeToSpell2 = now + kSpell2Cast;
            SelfStun(timeToSpell2);
            if (cls == Character::Mage && anim != nullptr) anim->Play("MagoFreezing");
            if (hud != nullptr) hud->abilityCoolingDown.Emit(ability::kSecondSpell, spell2Cooldown);
            ToSp2 = true;
            break;
        default:
            return;
    }
    ++abilitiesUsed;
    // Teammates' phones play the same use on this hero's puppet.
    if (!IsPuppet() && replication_) replication_->OwnAbilityUsed(ability);
}

HeroReplication::AttackValues Movement::CurrentAttackValues() const {
    HeroReplication::AttackValues v;
    v.character = currentChar;
    v.active2 = active2;
    v.yaw = transform().eulerAngles().y;
    v.basicDamage = basicDamage;
    v.basicPush = basicPush;
    v.basicRange = basicRange;
    v.basicSpeed = basicSpeed;
    v.spellSpeed = spellSpeed;
    v.skillshotDamage = skillshotDamage;
    v.AOEDamage = AOEDamage;
    v.AOEDuration = AOEDuration;
    v.SpellSlowDuration = SpellSlowDuration;
    v.SpellSlowAmount = SpellSlowAmount;
    v.spellRange = spellRange;
    v.spell1Push = spell1Push;
    v.spell2Damage = spell2Damage;
    v.spell2Stun = spell2Stun;
    v.spell2Push = spell2Push;
    v.trapDuration = trapDuration;
    v.critChance = critChance;
    v.piercingArrows = piercingArrows;
    v.piercingChance = piercingChance;
    v.blackArrows = blackArrows;
    v.blackArrowBonus = blackArrowBonus;
    v.fireArrows = fireArrows;
    v.fireArrowDPS = fireArrowDPS;
    return v;
}

void Movement::ReplayAbility(int ability, const HeroReplication::AttackValues& v) {
    if (!IsPuppet()) return;
    BecomeClass(v.character);
    active2 = v.active2;
    basicDamage = v.basicDamage;
    basicPush = v.basicPush;
    basicRange = v.basicRange;
    basicSpeed = v.basicSpeed;
    spellSpeed = v.spellSpeed;
    skillshotDamage = v.skillshotDamage;
    AOEDamage = v.AOEDamage;
    AOEDuration = v.AOEDuration;
    SpellSlowDuration = v.SpellSlowDuration;
    SpellSlowAmount = v.SpellSlowAmount;
    spellRange = v.spellRange;
    spell1Push = v.spell1Push;
    spell2Damage = v.spell2Damage;
    spell2Stun = v.spell2Stun;
    spell2Push = v.spell2Push;
    trapDuration = v.trapDuration;
    critChance = v.critChance;
    piercingArrows = v.piercingArrows;
    piercingChance = v.piercingChance;
    blackArrows = v.blackArrows;
    blackArrowBonus = v.blackArrowBonus;
    fireArrows = v.fireArrows;
    fireArrowDPS = v.fireArrowDPS;
    replayYaw_ = v.yaw;
    Face(v.yaw);
    AbilityUse(ability);
}

void Movement::SelfStun(float until) {
    stunned = true;
    timeToUnStun = until;
}

void Movement::FirePendingAttacks() {
    const float now = world().clock.time();
    const Character cls = static_cast<Character>(currentChar);
    // A puppet's samples keep turning it; its attack leaves the way its owner's did.
    if (IsPuppet() && ((now > timeToBasic && ToBasic) || (now > timeToSpell1 && ToSp1) || (now > timeToSpell2 && ToSp2)))
        Face(replayYaw_);
    if (now > timeToBasic && ToBasic) {
        ToBasic = false;
        switch (cls) {
            case Character::Warrior: SwingSword(); break;
            case Character::Archer:
                ShootArrow(0);
                speedMultiplier += kArcherDrawSlow;
                break;
            default: ShootMageBasic(); break;
        }
    }
    if (now > timeToSpell1 && ToSp1) {
        if (cls == Character::Archer) {
            ShootVolley();
        } else if (cls != Character::Warrior) {
            if (active2 == 1) CastFireSpell();
            else if (active2 == 2) CastPoisonSpell();
        }
        ToSp1 = false;
    }
    if (now > timeToSpell2 && ToSp2) {
        if (cls == Character::Archer) SetTrap();
        else if (cls != Character::Warrior) CastFreezeSpell();
        ToSp2 = false;
    }
}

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

void Movement::Launch(GameObject& attack, float force) const {
    if (RigidBody* rb = attack.GetComponent<RigidBody>()) rb->AddForce(FacingDirection() * force);
}

void Movement::ShootMageBasic() {
    GameObject* o = Take(basicProyectilPoolerScript);
    lastProyectil = o;
    if (o == nullptr) return;
    if (auto* b = o->GetComponent<BasicProyectile>()) {
        b->damage = basicDamage;
        b->owner = owner;
        b->spell = attack_kind::kBasic;
        b->pushForce = basicPush;
        b->distance = basicRange;
    }
    PlaceAtPIP(*o);
    o->SetActive(true);
    Launch(*o, basicSpeed);
    PlaySoundAt(world(), sound_name::kBoltCast, transform().position());
}

void Movement::SwingSword() {
    if (Animator* anim = animat.get()) anim->Play("Warrior Atacando");
    PlaySoundAt(world(), sound_name::kSwordSwing, transform().position());
}

void Movement::ShootArrow(int position) {
    GameObject* o = Take(basicFlechaPoolerScript);
    lastProyectil = o;
    if (o == nullptr) return;
    GameObject* pip = PIPObj.get();
    if (position == 0 || pip == nullptr) {
        PlaceAtPIP(*o);
    } else {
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
        rb->SetKinematic(false);
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(0.0f);
    }
    BasicFlecha* arrow = o->GetComponent<BasicFlecha>();
    if (arrow != nullptr) {
        arrow->damage = basicDamage;
        arrow->owner = owner;
        arrow->spell = position == 0 ? attack_kind::kBasic : attack_kind::kVolleyArrow;
        arrow->pushForce = basicPush;
        arrow->distance = basicRange;
        arrow->piercing = piercingArrows;
        arrow->initialPiercingChance = piercingChance;
        arrow->critChance = critChance;
        arrow->blackArrow = blackArrows;
        arrow->blackArrowBonus = blackArrowBonus;
        arrow->fireArrows = fireArrows;
        arrow->fireArrowDps = fireArrowDPS;
    }
    const float arrowYaw = o->transform().eulerAngles().y;
    o->SetActive(true);
    if (position == 0) PlaySoundAt(world(), sound_name::kArrowShot, transform().position());
    randomNumb = world().random.Range(0.0f, 2.0f * kMaxSpread) - kMaxSpread;
    // Only the flight carries the spread; the drawn rotation stays the spawn rotation.
    const float a = (randomNumb - arrowYaw) * kDegToRad;
    if (arrow != nullptr) arrow->direction = glm::vec2(std::cos(a), std::sin(a));
    if (rb != nullptr)
        rb->AddForce(glm::vec3(std::cos(a) * basicSpeed, 0.0f, std::sin(a) * basicSpeed));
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
        s->SkillshotDamage = skillshotDamage;
        s->AOEDamage = AOEDamage;
        s->owner = owner;
        s->spell = attack_kind::kFireSpellHit;
        s->pushForce = spell1Push;
        s->distance = spellRange;
        s->duration = AOEDuration;
        s->slowDuration = SpellSlowDuration;
        s->slowAmount = SpellSlowAmount;
    }
    o->SetActive(true);
    Launch(*o, spellSpeed);
    PlaySoundAt(world(), sound_name::kFireCast, transform().position());
}

void Movement::CastPoisonSpell() {
    GameObject* o = Take(PoisonMagePoolerScript);
    lastProyectil = o;
    if (o == nullptr) return;
    PlaceAtPIP(*o);
    if (auto* p = o->GetComponent<PoisonMagoScript>()) {
        p->PoisonPercentage = AOEDamage;
        p->owner = owner;
        p->pushForce = spell1Push;
        p->slowDuration = SpellSlowDuration;
        p->slowAmount = SpellSlowAmount;
        p->distance = spellRange;
    }
    o->SetActive(true);
    Launch(*o, spellSpeed);
    PlaySoundAt(world(), sound_name::kPoisonCloud, transform().position());
}

void Movement::CastFreezeSpell() {
    GameObject* o = Take(spell2MagePoolerScript);
    lastProyectil = o;
    if (o == nullptr) return;
    PlaceAtPIP(*o);
    if (auto* f = o->GetComponent<FreezeScript>()) {
        f->Damage = spell2Damage;
        f->owner = owner;
        f->spell = attack_kind::kFreezeOrTrap;
        f->pushForce = spell2Push;
        f->StunDuration = spell2Stun;
    }
    o->SetActive(true);
    PlaySoundAt(world(), sound_name::kFreeze, o->transform().position());
}

void Movement::SetTrap() {
    GameObject* o = Take(trapPoolerScript);
    lastProyectil = o;
    if (o == nullptr) return;
    o->transform().SetPosition(transform().position());
    o->transform().SetRotation(transform().rotation());
    if (auto* t = o->GetComponent<TrapScript>()) {
        t->Damage = spell2Damage;
        t->owner = owner;
        t->spell = attack_kind::kFreezeOrTrap;
        t->pushForce = spell2Push;
        t->StunDuration = spell2Stun;
        t->TrapDuration = trapDuration;
    }
    o->SetActive(true);
    PlaySoundAt(world(), sound_name::kTrapSet, transform().position());
}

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
