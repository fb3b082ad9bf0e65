/*
 * Turns JSON text into AnimationSet objects and keeps them by name. AnimationLibrary looks a name
 * up in its map, reads the file on a miss and passes the text to ParseAnimationSet, which parses
 * the JSON and lets Build assemble the set. Build reads the parameters first, then the states, and
 * last the any-state transitions and the default state, because conditions need the parameters and
 * transition targets need the full list of states. Helpers report bad input through Fail, and
 * ParseAnimationSet turns that into its error text. Transitions and conditions hold indices, so
 * states and parameters must keep their order once built.
 */
#include "platform/animation/animation_set.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace lf {

using nlohmann::json;

// Relies on the keys being sorted by time. The two clamps leave only times strictly between the
// first and last key, so the search always ends on a pair with a.time < time <= b.time. A track
// without keys gives zeros.
glm::vec4 AnimTrack::Sample(float time) const {
    if (keys.empty()) return glm::vec4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Few keys per track: a linear search is as fast as a binary one here.
    size_t i = 1;
    while (i < keys.size() && keys[i].time < time) ++i;
    const AnimKey& a = keys[i - 1];
    const AnimKey& b = keys[i];
    // Sprite values are list indices and active values are flags, so a blend of two keys would
    // mean nothing; the earlier key holds until the later one's time is reached.
    const bool step = property == AnimProperty::Sprite || property == AnimProperty::Active;
    if (step || b.time <= a.time) return time < b.time ? a.value : b.value;
    // With keys of 0 at 0.2 s and 1 at 0.6 s, time 0.3 gives a weight of 0.1 / 0.4 = 0.25 and so a
    // value of 0.25.
    return glm::mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// The index returned is what transitions and defaultState store; -1 means no such state. The
// comparison is case-sensitive.
int AnimationSet::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimationSet::FindParameter(std::string_view paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

// The largest track count of any one state, not the sum, since an Animator holds targets for one
// state at a time. Animator::Install reserves that much.
size_t AnimationSet::maxTracks() const {
    size_t n = 0;
    for (const AnimState& s : states) n = std::max(n, s.tracks.size());
    return n;
}

namespace {

// Parse failures carry their sentence up as an exception inside this file only.
struct SetError {
    std::string message;
};

// Marked noreturn so that value-returning parsers such as ParseProperty can end in a call to it
// without a return statement.
[[noreturn]] void Fail(std::string message) { throw SetError{std::move(message)}; }

// Accepts six or eight hex digits after '#', in either case. On a false return `out` is left as it
// was, since it is written only after every digit has been read.
bool ParseHexColor(std::string_view s, glm::vec4& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form is opaque.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t c = 0; c < (s.size() - 1) / 2; ++c) {
        unsigned x = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char ch = s[1 + c * 2 + k];
            // Each digit shifts the previous one up four bits: "40" gives 4, then 4 * 16 + 0 = 64,
            // which ends as 64 / 255, about 0.25.
            x <<= 4;
            if (ch >= '0' && ch <= '9') x |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f') x |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') x |= static_cast<unsigned>(ch - 'A' + 10);
            else return false;
        }
        v[c] = x;
    }
    out = glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
    return true;
}

AnimProperty ParseProperty(const std::string& p, const std::string& where) {
    if (p == "sprite") return AnimProperty::Sprite;
    if (p == "color") return AnimProperty::Color;
    if (p == "alpha") return AnimProperty::Alpha;
    if (p == "scale") return AnimProperty::Scale;
    if (p == "position") return AnimProperty::Position;
    if (p == "fillAmount") return AnimProperty::FillAmount;
    if (p == "active") return AnimProperty::Active;
    Fail(where + " has an unknown property \"" + p + "\"");
}

// Whole numbers pass as well and are converted to float; true, false and quoted numbers are
// refused.
float Number(const json& j, const std::string& where) {
    if (!j.is_number()) Fail(where + " must be a number");
    return j.get<float>();
}

// Fills key.value in the layout the track's property calls for, so t.property must be set before
// the first call. It also updates the track itself: the sprite list and the component count. The
// caller sets the key's time and appends the key.
void ParseKeyValue(AnimTrack& t, const json& v, AnimKey& key, const std::string& where) {
    switch (t.property) {
        case AnimProperty::Sprite:
            if (!v.is_string()) Fail(where + " must name a sprite");
            // The index is taken before the push, so it points at the name about to be added. A
            // name used by two keys is stored twice, each key with its own index.
            key.value.x = static_cast<float>(t.sprites.size());
            t.sprites.push_back(v.get<std::string>());
            return;
        case AnimProperty::Active:
            if (!v.is_boolean()) Fail(where + " must be true or false");
            key.value.x = v.get<bool>() ? 1.0f : 0.0f;
            return;
        case AnimProperty::Alpha:
        case AnimProperty::FillAmount: key.value.x = Number(v, where); return;
        case AnimProperty::Color:
            if (v.is_string()) {
                if (!ParseHexColor(v.get<std::string>(), key.value)) Fail(where + " is not a colour like \"#rrggbb\"");
                return;
            }
            if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail(where + " must be [r, g, b, a] or \"#rrggbb\"");
            // Starting from ones makes the alpha 1 when only [r, g, b] is given.
            key.value = glm::vec4(1.0f);
            for (size_t i = 0; i < v.size(); ++i) key.value[static_cast<int>(i)] = Number(v[i], where);
            t.components = 4;
            return;
        case AnimProperty::Scale:
        case AnimProperty::Position:
            if (!v.is_array() || (v.size() != 2 && v.size() != 3)) Fail(where + " must be [x, y] or [x, y, z]");
            for (size_t i = 0; i < v.size(); ++i) key.value[static_cast<int>(i)] = Number(v[i], where);
            // With two numbers z keeps the key's default of 0, and the count of 2 records that it
            // was not given.
            t.components = static_cast<int>(v.size());
            return;
    }
}

// Reads a track from either "frames" or "keys"; when both are present "frames" wins and "keys" is
// not looked at. Both ways leave at least one key, in time order, which Build relies on when it
// takes keys.back().
AnimTrack ParseTrack(const json& j, const std::string& where) {
    if (!j.is_object()) Fail(where + " must be an object");
    AnimTrack t;
    if (!j.contains("property") || !j["property"].is_string()) Fail(where + " needs a \"property\"");
    t.property = ParseProperty(j["property"].get<std::string>(), where);
    if (j.contains("path")) {
        if (!j["path"].is_string()) Fail(where + " has a \"path\" that is not text");
        t.path = j["path"].get<std::string>();
    }
    if (j.contains("frames")) {
        if (t.property != AnimProperty::Sprite) Fail(where + " has \"frames\" but is not a sprite track");
        // Without "fps" a frame list runs at 12 frames a second. Zero must be refused because the
        // frame times are divided by it.
        const float fps = j.contains("fps") ? Number(j["fps"], where + " \"fps\"") : 12.0f;
        if (!(fps > 0.0f)) Fail(where + " needs a positive \"fps\"");
        const json& frames = j["frames"];
        if (!frames.is_array() || frames.empty()) Fail(where + " \"frames\" must be a list of sprite names");
        for (size_t i = 0; i < frames.size(); ++i) {
            AnimKey k;
            k.time = static_cast<float>(i) / fps;
            ParseKeyValue(t, frames[i], k, where + " frame " + std::to_string(i));
            t.keys.push_back(k);
        }
        // The last frame shows for a whole frame time too: a key marks the end.
        AnimKey end = t.keys.back();
        // Two frames at 8 fps give keys at 0 and 0.125 s and this end key at 0.25 s, so a state
        // that takes its length from the track lasts 0.25 s. The copy keeps the last frame's
        // sprite index.
        end.time = static_cast<float>(frames.size()) / fps;
        t.keys.push_back(end);
        return t;
    }
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        Fail(where + " needs \"keys\" (a list of [time, value])");
    for (size_t i = 0; i < j["keys"].size(); ++i) {
        const json& kj = j["keys"][i];
        const std::string kw = where + " key " + std::to_string(i);
        if (!kj.is_array() || kj.size() != 2) Fail(kw + " must be [time, value]");
        AnimKey k;
        k.time = Number(kj[0], kw + " time");
        if (k.time < 0.0f) Fail(kw + " has a negative time");
        ParseKeyValue(t, kj[1], k, kw);
        t.keys.push_back(k);
    }
    // The file may list keys in any order, while Sample needs them sorted. A stable sort keeps
    // keys of equal time in file order, so two keys at 0.5 s make a jump: the first is the value
    // reached at 0.5, the second the one it continues from.
    std::stable_sort(t.keys.begin(), t.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    return t;
}

// Holds a transition together with its target's name, because the target may be a state that has
// not been read yet. ResolveTransitions later swaps the name for an index.
struct PendingTransition {
    std::string to;
    AnimTransition transition;
};

// Needs set.parameters to be complete, since each condition is checked against the declared
// parameter and its type. The returned transition still has to go through ResolveTransitions.
PendingTransition ParseTransition(const json& j, const AnimationSet& set, const std::string& where) {
    if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) Fail(where + " needs \"to\" naming a state");
    PendingTransition p;
    p.to = j["to"].get<std::string>();
    // "onEnd" is shorthand for an exit time of 1, one full pass of the state. An explicit
    // "exitTime" is read afterwards and replaces it.
    if (j.contains("onEnd") && j["onEnd"].is_boolean() && j["onEnd"].get<bool>()) p.transition.exitTime = 1.0f;
    if (j.contains("exitTime")) p.transition.exitTime = Number(j["exitTime"], where + " \"exitTime\"");
    if (j.contains("when")) {
        const json& w = j["when"];
        if (!w.is_array()) Fail(where + " \"when\" must be a list of conditions");
        for (size_t i = 0; i < w.size(); ++i) {
            const json& c = w[i];
            const std::string cw = where + " condition " + std::to_string(i);
            if (!c.is_object() || !c.contains("param") || !c["param"].is_string()) Fail(cw + " needs a \"param\"");
            AnimCondition cond;
            const std::string param = c["param"].get<std::string>();
            cond.parameter = set.FindParameter(param);
            if (cond.parameter < 0) Fail(cw + " names the undeclared parameter \"" + param + "\"");
            // The parameter's type decides which comparison is allowed: "is" on a float parameter,
            // or "greater" on a bool one, falls through to the error. One condition holds one
            // comparison, so a range such as 1 < speed < 3 takes two conditions in the list.
            const bool isFloat = set.parameters[static_cast<size_t>(cond.parameter)].isFloat;
            if (c.contains("is") && c["is"].is_boolean() && !isFloat) {
                cond.op = AnimConditionOp::Is;
                cond.threshold = c["is"].get<bool>() ? 1.0f : 0.0f;
            } else if (c.contains("greater") && isFloat) {
                cond.op = AnimConditionOp::Greater;
                cond.threshold = Number(c["greater"], cw);
            } else if (c.contains("less") && isFloat) {
                cond.op = AnimConditionOp::Less;
                cond.threshold = Number(c["less"], cw);
            } else {
                Fail(cw + " needs \"is\": true/false for a bool parameter or \"greater\"/\"less\" for a float one");
            }
            p.transition.conditions.push_back(cond);
        }
    }
    // A transition with neither an exit time nor a condition would pass on every check, and the
    // state would be left on its first tick.
    if (p.transition.exitTime < 0.0f && p.transition.conditions.empty())
        Fail(where + " needs \"onEnd\", \"exitTime\" or \"when\"");
    return p;
}

// Runs once all states are in the set, so states can lead to each other in any order, or to
// themselves. It empties the transitions out of `pending`, which is of no use afterwards.
void ResolveTransitions(const AnimationSet& set, std::vector<PendingTransition>& pending,
                        std::vector<AnimTransition>& out, const std::string& where) {
    for (PendingTransition& p : pending) {
        p.transition.to = set.FindState(p.to);
        if (p.transition.to < 0) Fail(where + " leads to the unknown state \"" + p.to + "\"");
        out.push_back(std::move(p.transition));
    }
}

// Any fault leaves through Fail, and the unique_ptr then frees the half-built set, so a caller
// gets a complete set or none.
std::unique_ptr<AnimationSet> Build(const json& root, std::string name) {
    if (!root.is_object()) Fail("the top level must be an object");
    auto set = std::make_unique<AnimationSet>();
    set->name = std::move(name);
    // A value other than true or false counts as false here, as it does for "loop" below, instead
    // of failing the set.
    if (root.contains("unscaledTime")) set->unscaledTime = root["unscaledTime"].is_boolean() && root["unscaledTime"].get<bool>();
    if (root.contains("parameters")) {
        const json& ps = root["parameters"];
        if (!ps.is_object()) Fail("\"parameters\" must be an object of names and defaults");
        // The type of the default fixes the parameter's type: false declares a bool, 0 a float.
        // Bools are stored as 1 or 0 so that both kinds share one float field.
        for (auto it = ps.begin(); it != ps.end(); ++it) {
            AnimParameter p;
            p.name = it.key();
            if (it->is_boolean()) {
                p.defaultValue = it->get<bool>() ? 1.0f : 0.0f;
            } else if (it->is_number()) {
                p.isFloat = true;
                p.defaultValue = it->get<float>();
            } else {
                Fail("parameter \"" + p.name + "\" must default to true/false or a number");
            }
            set->parameters.push_back(std::move(p));
        }
    }
    if (!root.contains("states") || !root["states"].is_object() || root["states"].empty())
        Fail("it needs \"states\", an object with at least one state");
    const json& states = root["states"];
    // Runs parallel to set->states: entry i holds the unresolved transitions of state i, so both
    // must be appended to together.
    std::vector<std::vector<PendingTransition>> pending;
    // This json type iterates objects in key order, not file order. States \"Walk\" and \"Idle\"
    // therefore get the indices 1 and 0, and without a \"default\" the set starts in Idle.
    for (auto it = states.begin(); it != states.end(); ++it) {
        const std::string where = "state \"" + it.key() + "\"";
        const json& sj = *it;
        if (!sj.is_object()) Fail(where + " must be an object");
        AnimState st;
        st.name = it.key();
        if (sj.contains("loop")) st.loop = sj["loop"].is_boolean() && sj["loop"].get<bool>();
        if (sj.contains("speed")) st.speed = Number(sj["speed"], where + " \"speed\"");
        // Collects the latest key or event time as the default duration. A track ending at 0.3 s
        // and an event at 0.5 s give 0.5.
        float end = 0.0f;
        if (sj.contains("tracks")) {
            if (!sj["tracks"].is_array()) Fail(where + " \"tracks\" must be a list");
            for (size_t i = 0; i < sj["tracks"].size(); ++i) {
                st.tracks.push_back(ParseTrack(sj["tracks"][i], where + " track " + std::to_string(i)));
                end = std::max(end, st.tracks.back().keys.back().time);
            }
        }
        if (sj.contains("events")) {
            if (!sj["events"].is_array()) Fail(where + " \"events\" must be a list");
            for (size_t i = 0; i < sj["events"].size(); ++i) {
                const json& ej = sj["events"][i];
                const std::string ew = where + " event " + std::to_string(i);
                if (!ej.is_object() || !ej.contains("name") || !ej["name"].is_string()) Fail(ew + " needs a \"name\"");
                AnimEvent ev;
                ev.name = ej["name"].get<std::string>();
                ev.time = ej.contains("time") ? Number(ej["time"], ew + " time") : 0.0f;
                if (ej.contains("arg")) ev.arg = Number(ej["arg"], ew + " \"arg\"");
                // Read after "arg", so "intArg" wins when an event has both, and the argument then
                // holds an int instead of a float.
                if (ej.contains("intArg")) {
                    if (!ej["intArg"].is_number_integer()) Fail(ew + " \"intArg\" must be a whole number");
                    ev.arg = ej["intArg"].get<int>();
                }
                st.events.push_back(std::move(ev));
                end = std::max(end, st.events.back().time);
            }
            // Sorting makes events that fall into the same tick fire in time order; those with
            // equal times keep their file order.
            std::stable_sort(st.events.begin(), st.events.end(),
                             [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
        }
        st.duration = sj.contains("duration") ? Number(sj["duration"], where + " \"duration\"") : end;
        if (st.duration < 0.0f) Fail(where + " has a negative duration");
        std::vector<PendingTransition> ts;
        if (sj.contains("transitions")) {
            if (!sj["transitions"].is_array()) Fail(where + " \"transitions\" must be a list");
            for (size_t i = 0; i < sj["transitions"].size(); ++i)
                ts.push_back(ParseTransition(sj["transitions"][i], *set, where + " transition " + std::to_string(i)));
        }
        pending.push_back(std::move(ts));
        set->states.push_back(std::move(st));
    }
    for (size_t i = 0; i < set->states.size(); ++i)
        ResolveTransitions(*set, pending[i], set->states[i].transitions,
                           "state \"" + set->states[i].name + "\"");
    if (root.contains("anyState")) {
        if (!root["anyState"].is_array()) Fail("\"anyState\" must be a list of transitions");
        std::vector<PendingTransition> any;
        for (size_t i = 0; i < root["anyState"].size(); ++i)
            any.push_back(ParseTransition(root["anyState"][i], *set, "any-state transition " + std::to_string(i)));
        ResolveTransitions(*set, any, set->anyState, "an any-state transition");
    }
    if (root.contains("default")) {
        if (!root["default"].is_string()) Fail("\"default\" must name a state");
        set->defaultState = set->FindState(root["default"].get<std::string>());
        if (set->defaultState < 0) Fail("the default state \"" + root["default"].get<std::string>() + "\" does not exist");
    }
    return set;
}

}  // namespace

// Parses without exceptions first, so the usual path needs no handler. `error` is written only on
// failure; on success it keeps what the caller had in it.
std::unique_ptr<AnimationSet> ParseAnimationSet(std::string_view text, std::string name, std::string& error) {
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        // Re-parse with exceptions for the position of the fault.
        try {
            const json again = json::parse(text);
        } catch (const json::parse_error& e) {
            error = "it is not valid JSON (at byte " + std::to_string(e.byte) + ")";
            return nullptr;
        }
        error = "it is not valid JSON";
        return nullptr;
    }
    try {
        return Build(root, std::move(name));
    } catch (const SetError& e) {
        // Build's messages name the state, track or key but no file, which leaves the caller to
        // add where the text came from.
        error = e.message;
    } catch (const json::exception& e) {
        error = std::string("a value has the wrong type (") + e.what() + ")";
    }
    return nullptr;
}

AnimationLibrary::AnimationLibrary(Log& log, std::filesystem::path directory)
    : log_(log), directory_(std::move(directory)) {}

// Forgets every set, including those given to AddFromJson and the remembered failures, so each
// name is looked up afresh in the new directory. Pointers handed out by Get end here, so no
// Animator may still be playing one of these sets.
void AnimationLibrary::SetDirectory(std::filesystem::path directory) {
    directory_ = std::move(directory);
    sets_.clear();
}

// The library keeps ownership; the pointer holds until the set is replaced or the directory
// changes.
const AnimationSet* AnimationLibrary::Get(std::string_view name) {
    if (auto it = sets_.find(name); it != sets_.end()) return it->second.get();
    const std::filesystem::path file = directory_ / (std::string(name) + ".json");
    std::unique_ptr<AnimationSet> set;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log_.Error("The animation set " + file.string() + " is missing.");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        set = ParseAnimationSet(text.str(), std::string(name), error);
        if (!set) log_.Error("The animation set " + file.string() + " is broken: " + error + ".");
    }
    const AnimationSet* out = set.get();
    // Failures are stored too, as null, which is why a later call finds the entry and neither
    // reads the file nor logs again.
    sets_.emplace(std::string(name), std::move(set));
    return out;
}

bool AnimationLibrary::AddFromJson(std::string_view name, std::string_view json) {
    std::string error;
    auto set = ParseAnimationSet(json, std::string(name), error);
    if (!set) {
        log_.Error("The animation set \"" + std::string(name) + "\" is broken: " + error + ".");
        return false;
    }
    // Reached only after a successful parse, so broken text leaves an earlier set of that name in
    // place. Replacing destroys the old set, and pointers to it must no longer be in use. A
    // remembered failure is overwritten as well.
    sets_.insert_or_assign(std::string(name), std::move(set));
    return true;
}

}  // namespace lf
