#pragma once
// Where this phone shows the zombies of a LAN match, for `--stats`, so that the host's figures and
// a client's can be laid side by side at the same moment of the host's match. Times are the
// host's match time: the host's own game time, or on a client the host time its zombies are
// shown at (they follow the host's snapshots a little behind). Two kinds of row:
//   zombies time=<wall s> at=<host s> z=<slot>:<x>:<z>,...    each kEverySeconds of host time
//   still slot=<i> from=<host s> to=<host s> stood=<own s>      a zombie stood still, then moved
// `slot` is the zombie's place in the zombie pool (the same zombie on every phone), `stood` the
// phone's own seconds it stood (a client whose samples stop shows no progress in host time while
// its zombies stand). A zombie stands still while it keeps within kStillMetres of where it
// stopped; stretches shorter than kMinStillSeconds of own time are not written.

#include <cstdio>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object.h"

namespace lf {

class ObjectPoolerScript;

class ZombieTrace {
public:
    static constexpr float kEverySeconds = 0.25f;
    static constexpr float kStillMetres = 0.02f;
    static constexpr float kMinStillSeconds = 0.1f;

    // A new match: the pool of its zombies (nothing is written without one).
    void Begin(ObjectPoolerScript* pool);
    bool begun() const { return pool_.get() != nullptr; }
    // One frame: `hostTime` is the host time shown (negative: not known yet, nothing is written),
    // `ownTime` this phone's game time, `wall` the shared wall-clock time.
    void Frame(std::FILE* out, double wall, float hostTime, float ownTime);
    // The match ends: stretches still open are written (nothing when none began).
    void End(std::FILE* out);

private:
    struct Slot {
        bool shown = false;  // alive and in play at the last frame
        glm::vec2 at{0.0f};  // where it stopped
        float fromHost = 0.0f;
        float fromOwn = 0.0f;
        float lastHost = 0.0f;
        float lastOwn = 0.0f;
    };
    void Close(std::FILE* out, size_t slot);

    Ref<ObjectPoolerScript> pool_;
    std::vector<Slot> slots_;
    int lastRow_ = -1;  // the last kEverySeconds step of host time written
};

}  // namespace lf
