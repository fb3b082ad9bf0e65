/*
 * Keeps template builders by name, runs one on request, then applies the caller's parent, world
 * pose and active flag to the root it returns.
 */
#include "platform/templates.h"

#include "platform/world.h"

namespace lf {

void Templates::Register(std::string name, TemplateBuilder builder) {
    builders_.insert_or_assign(std::move(name), std::move(builder));
}

bool Templates::Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }

GameObject* Templates::Instantiate(std::string_view name, const InstantiateDef& def) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        world_.log.Error("There is no object template named \"" + std::string(name) + "\".");
        return nullptr;
    }
    World::BuildScope build(world_);
    GameObject& root = it->second(world_);
    // The parent comes first because SetPosition and SetRotation convert world values into the
    // space of whatever parent is set at that moment.
    if (def.parent != nullptr) root.SetParent(def.parent, /*keepWorld=*/false);
    if (def.position) root.transform().SetPosition(*def.position);
    if (def.rotation) root.transform().SetRotation(*def.rotation);
    if (!def.active) root.SetActive(false);
    return &root;
}

}  // namespace lf
