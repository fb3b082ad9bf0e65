#pragma once
// Animation sets: the states an Animator plays, loaded from JSON assets in assets/animations/.
//
// A file <name>.json holds:
//   {
//     "default": "Idle",                 state entered when the set is installed (else the first)
//     "unscaledTime": false,             true for interface sets: they play while the game is paused
//     "parameters": { "walking": false, "speed": 0 },   bool or float parameters and defaults
//     "states": {
//       "Idle": {
//         "duration": 1.0,               seconds; default: the last key, frame or event time
//         "loop": true, "speed": 1.0,
//         "tracks": [
//           { "property": "sprite", "fps": 8, "frames": ["hero_idle_0", "hero_idle_1"] },
//           { "property": "sprite", "keys": [[0, "a"], [0.5, "b"]] },
//           { "property": "alpha", "path": "Panel/Title", "keys": [[0, 0], [0.3, 1]] },
//           { "property": "color", "keys": [[0, [1, 1, 1, 1]], [0.2, "#ff4040"]] },
//           { "property": "scale", "keys": [[0, [0, 0]], [0.2, [1, 1]]] },
//           { "property": "position", "keys": [[0, [0, -50]], [0.2, [0, 0]]] },
//           { "property": "fillAmount", "keys": [[0, 0], [1, 1]] },
//           { "property": "active", "keys": [[0, true], [0.5, false]] }
//         ],
//         "events": [ { "time": 0.3, "name": "Hit", "arg": 1.5 }, { "time": 0.5, "name": "End", "intArg": 2 } ],
//         "transitions": [
//           { "to": "Walk", "when": [ { "param": "walking", "is": true } ] },
//           { "to": "Idle", "onEnd": true },
//           { "to": "Run", "exitTime": 0.5, "when": [ { "param": "speed", "greater": 2 } ] }
//         ]
//       }
//     },
//     "anyState": [ { "to": "Die", "when": [ { "param": "dead", "is": true } ] } ]
//   }
// Tracks apply to the animator's object or to the descendant at "path" (child names joined by
// '/'): sprites and colours to its Image, else its SpriteRenderer. Numbers between keys are interpolated linearly; sprites and "active" step. Colours are
// [r, g, b, a] in 0..1 or "#rrggbb" / "#rrggbbaa". "alpha" goes to a CanvasGroup when the target
// has one, else to its graphic's or sprite's colour; "position" to a RectTransform's
// anchoredPosition, else to the local position.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/service.h"

namespace lf {

class Log;

enum class AnimProperty { Sprite, Color, Alpha, Scale, Position, FillAmount, Active };

struct AnimKey {
    float time = 0.0f;
    glm::vec4 value{0.0f};  // scalars in x; sprites: index into the track's sprite names
};

struct AnimTrack {
    std::string path;  // empty: the animator's own object
    AnimProperty property = AnimProperty::Alpha;
    int components = 1;  // values given per key (scale and position: 2 or 3)
    std::vector<AnimKey> keys;  // sorted by time
    std::vector<std::string> sprites;
    // The value at `time` (clamped to the first and last key).
    glm::vec4 Sample(float time) const;
};

struct AnimEvent {
    float time = 0.0f;
    std::string name;
    MessageArg arg;
};

enum class AnimConditionOp { Is, Greater, Less };

struct AnimCondition {
    int parameter = -1;  // index into AnimationSet::parameters
    AnimConditionOp op = AnimConditionOp::Is;
    float threshold = 0.0f;  // Is: 1 true, 0 false
};

struct AnimTransition {
    int to = -1;
    float exitTime = -1.0f;  // normalised time it waits for; < 0 none
    std::vector<AnimCondition> conditions;
};

struct AnimState {
    std::string name;
    float duration = 0.0f;
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // sorted by time
    std::vector<AnimTransition> transitions;
};

struct AnimParameter {
    std::string name;
    bool isFloat = false;
    float defaultValue = 0.0f;
};

struct AnimationSet {
    std::string name;
    int defaultState = 0;
    bool unscaledTime = false;
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> anyState;

    int FindState(std::string_view stateName) const;
    int FindParameter(std::string_view paramName) const;
    size_t maxTracks() const;
};

// Parses a set from JSON text. Null with `error` set (one sentence, no file name) when the text
// is not valid JSON or not a valid set.
std::unique_ptr<AnimationSet> ParseAnimationSet(std::string_view json, std::string name, std::string& error);

// The animation sets by name, loaded from `directory` on first use and kept. A missing or broken
// file is logged once as one error naming the file; asking again returns null without a new line.
class AnimationLibrary final : public Service {
public:
    AnimationLibrary(Log& log, std::filesystem::path directory);

    const AnimationSet* Get(std::string_view name);
    // A set from JSON text, replacing any of that name (tests, generated sets). False, with the
    // error logged, when it does not parse.
    bool AddFromJson(std::string_view name, std::string_view json);
    void SetDirectory(std::filesystem::path directory);
    const std::filesystem::path& directory() const { return directory_; }

private:
    Log& log_;
    std::filesystem::path directory_;
    std::map<std::string, std::unique_ptr<AnimationSet>, std::less<>> sets_;  // null: failed
};

}  // namespace lf
