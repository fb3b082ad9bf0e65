// The transport's memory pool: its size classes, the reuse of freed slots, growth by whole blocks,
// memory it did not hand out, threads; and sessions in one process sharing it, with the packets
// a server sends to several connections at once all given back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "net_peers.h"
#include "platform/net/transport_memory.h"

namespace lf::testing {
namespace {

TEST(TransportMemory, EachRequestGetsTheSmallestSlotThatHoldsItAndLargeOnesGoToTheHeap) {
    struct Case {
        size_t request;
        size_t slot;  // 0: the heap serves it
    };
    const Case cases[] = {{0, 16},      {1, 16},      {16, 16},     {17, 32},  {48, 64},  {100, 128},
                          {1200, 2048}, {4096, 4096}, {8192, 8192}, {8193, 0}, {70000, 0}};
    SizeClassPool pool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(SizeClassPool::SlotBytes(c.request), c.slot);
        const uint64_t heapBefore = pool.Stats().heapAllocations;
        auto* p = static_cast<unsigned char*>(pool.Allocate(c.request));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
        std::memset(p, 0xA5, std::max(c.request, c.slot));  // the whole slot is the caller's
        EXPECT_EQ(pool.Stats().heapAllocations - heapBefore, c.slot == 0 ? 1u : 0u);
        pool.Free(p);
    }
    EXPECT_EQ(pool.Stats().slotsInUse, 0u);
}

TEST(TransportMemory, FreedSlotsAreHandedOutAgainAndTheHeapIsAskedOnlyForWholeBlocks) {
    SizeClassPool pool;
    void* a = pool.Allocate(100);
    pool.Free(a);
    EXPECT_EQ(pool.Allocate(120), a) << "the freed slot of its class comes back first";
    EXPECT_NE(pool.Allocate(100), a);
    EXPECT_EQ(pool.Stats().blocks, 1u);

    // One block more than a block's slots of 64 bytes: two blocks, every slot its own.
    SizeClassPool fresh;
    const size_t perBlock = SizeClassPool::kBlockBytes / 64;
    std::vector<void*> taken;
    for (size_t i = 0; i < perBlock + 1; ++i) taken.push_back(fresh.Allocate(64));
    EXPECT_EQ(std::set<void*>(taken.begin(), taken.end()).size(), taken.size());
    EXPECT_EQ(fresh.Stats().blocks, 2u);
    EXPECT_EQ(fresh.Stats().blockBytes, 2 * SizeClassPool::kBlockBytes);
    for (void* p : taken) fresh.Free(p);
    EXPECT_EQ(fresh.Stats().slotsInUse, 0u);
    // The same use again takes nothing new: the pool stays at its largest use.
    for (size_t i = 0; i < perBlock + 1; ++i) taken[i] = fresh.Allocate(64);
    EXPECT_EQ(fresh.Stats().blocks, 2u);
    for (void* p : taken) fresh.Free(p);
}

TEST(TransportMemory, MemoryThePoolDidNotHandOutGoesBackToTheHeap) {
    // The transport may free what it took before the pool was installed.
    SizeClassPool pool;
    void* kept = pool.Allocate(32);
    pool.Free(std::malloc(32));
    pool.Free(nullptr);
    EXPECT_EQ(pool.Stats().slotsInUse, 1u);
    pool.Free(kept);
    EXPECT_EQ(pool.Stats().slotsInUse, 0u);
}

TEST(TransportMemory, ThreadsAllocatingAtOnceNeverShareASlot) {
    SizeClassPool pool;
    auto work = [&pool](unsigned char mark) {
        std::vector<std::pair<unsigned char*, size_t>> held;
        for (int round = 0; round < 2000; ++round) {
            const size_t size = 8 + static_cast<size_t>((round * 37 + mark) % 3000);
            auto* p = static_cast<unsigned char*>(pool.Allocate(size));
            std::memset(p, mark, size);
            held.emplace_back(p, size);
            if (held.size() > 16) {
                auto [q, n] = held.front();
                for (size_t i = 0; i < n; ++i)
                    if (q[i] != mark) return false;  // another thread wrote into this slot
                pool.Free(q);
                held.erase(held.begin());
            }
        }
        for (auto [q, n] : held) pool.Free(q);
        return true;
    };
    bool ok[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { ok[t] = work(static_cast<unsigned char>(t + 1)); });
    for (std::thread& t : threads) t.join();
    for (bool o : ok) EXPECT_TRUE(o);
    EXPECT_EQ(pool.Stats().slotsInUse, 0u);
}

// A client call to the remote clients but one, written as the game's relay writes it.
void PingRemotes(Peer& host, uint32_t netId, int seq, int exceptConnection, int channel) {
    NetWriter& w = host.session().messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(kRpcPingId);
    w.WriteNetId(netId);
    w.WriteInt(seq);
    ASSERT_TRUE(host.session().SendClientCallToRemotes(w, channel, "RpcPing", exceptConnection));
}

TEST(TransportMemory, SessionsInOneProcessShareThePoolAndGiveEveryPacketBack) {
    const size_t inUseBefore = TransportMemory().slotsInUse;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Two games at once, each a host and two clients.
        Lobby games[2];
        for (Lobby& g : games) ASSERT_TRUE(g.Start(2));
        std::vector<Peer*> everyone;
        for (Lobby& g : games)
            for (Peer* p : g.all()) everyone.push_back(p);
        for (Lobby& g : games) {
            const uint32_t id = g.host().Buttons()[0]->netId();
            const int first = g.host().session().connections()[1]->connectionId();  // client 0's
            // Reliable to both remotes, then on the state channel to all but client 0.
            PingRemotes(g.host(), id, 1, -1, net_limits::kChannel);
            PingRemotes(g.host(), id, 2, first, net_limits::kStateChannel);
        }
        ASSERT_TRUE(PumpUntil(everyone, [&] {
            for (Lobby& g : games)
                if (g.client(0).Buttons()[0]->pings.size() < 1 || g.client(1).Buttons()[0]->pings.size() < 2)
                    return false;
            return true;
        }));
        PumpFor(everyone, 0.05);
        for (Lobby& g : games) {
            EXPECT_EQ(g.client(0).Buttons()[0]->pings, std::vector<int>{1})
                << "the excepted client hears only the first";
            EXPECT_EQ(g.client(1).Buttons()[0]->pings, (std::vector<int>{1, 2}));
            EXPECT_TRUE(g.host().Buttons()[0]->pings.empty()) << "the host's own client never gets a relay";
        }
    }
    // Every session is gone: every packet, command and peer the transport took is back.
    EXPECT_EQ(TransportMemory().slotsInUse, inUseBefore);
    EXPECT_GT(TransportMemory().blocks, 0u);
}

}  // namespace
}  // namespace lf::testing
