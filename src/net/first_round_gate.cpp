#include "net/first_round_gate.h"

#include "heroes/movement.h"
#include "platform/net/net_connection.h"
#include "platform/net/net_session.h"

namespace lf {

namespace {

// A teammate's copy counts the picks its owner's phone reported.
bool MadeFirstPick(const GameObject& hero) {
    const Movement* m = hero.GetComponent<Movement>();
    return m != nullptr && m->progression.picks >= 1;
}

}  // namespace

bool FirstRoundGate::Open(const NetSession& session, float now) const {
    return now - began_ >= kWaitSeconds || EveryHeroPicked(session);
}

bool FirstRoundGate::EveryHeroPicked(const NetSession& session) {
    const auto& connections = session.connections();
    if (connections.empty()) return false;
    for (const auto& connection : connections) {
        bool picked = false;
        for (const NetConnection::PlayerObject& p : connection->playerObjects())
            if (const GameObject* hero = p.object.get(); hero != nullptr && MadeFirstPick(*hero)) picked = true;
        // A connection whose hero has not arrived yet has not picked either.
        if (!picked) return false;
    }
    return true;
}

}  // namespace lf
