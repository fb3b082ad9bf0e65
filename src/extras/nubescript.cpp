/*
 * Draws one of the two pictures at random and applies a single sideways force at start, towards
 * negative x when `izq` is set.
 */
#include "extras/nubescript.h"

#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"

namespace lf {

void nubescript::OnStart() {
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>())
        sprite->sprite = world().random.Range(0, 2) == 0 ? nube1 : nube2;
    if (auto* body = gameObject().GetComponent<RigidBody>())
        body->AddForce({izq ? -speed : speed, 0.0f, 0.0f});
}

}  // namespace lf
