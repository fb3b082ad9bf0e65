#pragma once
// Frees the server's peer places held by connection attempts that never became connections.
//
// The transport gives every incoming connect a peer place before the handshake completes and,
// left alone, keeps a place whose other side stops answering for 5 s or more. A burst of such
// half-open connects (a flood, or a crashed client retrying) would take every place and lock real
// players out. So a place that has not become a connection after kSlowHandshakeMs is freed, and
// while fewer than half the places are free, so is every one older than kHandshakeMs, oldest
// first; the same holds for the place of a peer the game refused.
//
// The patience without pressure matters on a lossy link: the transport retransmits its handshake
// after 0.5 s, 1.5 s, 3.5 s, and the client counts itself connected as soon as the server's reply
// arrives. Freeing the server's place while only the client's acknowledgement is still missing
// strands that client: it believes it joined, and the server ignores it until it times out.

#include <cstddef>
#include <cstdint>
#include <vector>

struct _ENetHost;

namespace lf {

class HandshakeGuard {
public:
    static constexpr int64_t kHandshakeMs = 1000;       // the limit while places run short
    static constexpr int64_t kSlowHandshakeMs = 10000;  // the limit at any time
    // Sweeps closer together than this do nothing: the server has a thousand places to look at,
    // and the limits above are far coarser.
    static constexpr int64_t kSweepEveryMs = 50;

    // Call between transport services with the current steady time in milliseconds. A place
    // counts as accepted while its peer's data is set (the session tags its connections).
    void Sweep(_ENetHost& host, int64_t nowMs);
    // Places freed so far (diagnostics and tests).
    uint64_t freed() const { return freed_; }
    void Clear() {
        since_.clear();
        lastSweepMs_ = -kSweepEveryMs;
    }

    static int64_t NowMs();

private:
    struct Watch {
        uint32_t connectId = 0;  // the attempt this place belongs to (a reused place starts over)
        int64_t sinceMs = -1;    // -1: the place is free or accepted
    };
    void Free(_ENetHost& host, size_t place);

    std::vector<Watch> since_;  // by peer place
    int64_t lastSweepMs_ = -kSweepEveryMs;
    uint64_t freed_ = 0;
};

}  // namespace lf
