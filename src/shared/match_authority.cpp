#include "shared/match_authority.h"

#include "platform/net/net_session.h"

namespace lf {

MatchAuthority AuthorityOf(World& world) {
    // No session at all (a bare test world) is a single-player phone; a session that only
    // lobbied and stopped is one too.
    const NetSession* session = world.GetService<NetSession>();
    if (session == nullptr) return MatchAuthority::Solo;
    if (session->serverActive()) return MatchAuthority::Host;
    if (session->clientActive()) return MatchAuthority::Client;
    return MatchAuthority::Solo;
}

}  // namespace lf
