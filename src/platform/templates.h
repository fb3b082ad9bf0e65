#pragma once
// Object templates: named builder functions that create a whole hierarchy with its scene values.
// Instantiating runs the builder inside a build, so the lifecycle starts only once every value is
// set.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lf {

class GameObject;
class World;

// Builds the template's root (and its children) in `world` and returns the root.
using TemplateBuilder = std::function<GameObject&(World& world)>;

struct InstantiateDef {
    GameObject* parent = nullptr;         // local values are kept under the parent
    std::optional<glm::vec3> position;    // world position
    std::optional<glm::quat> rotation;    // world rotation
    bool active = true;                   // false: built inactive, configured later (pools)
};

class Templates {
public:
    explicit Templates(World& world) : world_(world) {}

    void Register(std::string name, TemplateBuilder builder);
    bool Has(std::string_view name) const;
    // nullptr, with a log line, when no template has that name.
    GameObject* Instantiate(std::string_view name, const InstantiateDef& def = {});

private:
    World& world_;
    std::map<std::string, TemplateBuilder, std::less<>> builders_;
};

}  // namespace lf
