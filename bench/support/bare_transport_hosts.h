#pragma once
// The bare transport library's hosts for the network benchmarks' baselines: one server and
// `count` clients on loopback, connected to it, made and destroyed with the library's own
// allocator (DefaultTransportMemory), so a benchmark sets the game's session beside the library
// doing the same sends. Check connected() before timing: connecting may fail or time out (10 s).

#include <enet/enet.h>

#include <chrono>
#include <vector>

#include "support/default_transport_memory.h"

namespace lf::bench {

struct BareTransportHosts {
    ENetHost* server = nullptr;
    std::vector<ENetHost*> clients;
    std::vector<ENetPeer*> peers;  // the server's side of each connection, as they came

    explicit BareTransportHosts(int count) {
        DefaultTransportMemory heap;
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        server = enet_host_create(&address, static_cast<size_t>(count), 2, 0, 0);
        if (server == nullptr) return;
        enet_socket_get_address(server->socket, &address);
        enet_address_set_host_ip(&address, "127.0.0.1");
        for (int i = 0; i < count; ++i) {
            ENetHost* c = enet_host_create(nullptr, 1, 2, 0, 0);
            if (c == nullptr) return;
            clients.push_back(c);
            if (enet_host_connect(c, &address, 2, 0) == nullptr) return;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (peers.size() < clients.size() && std::chrono::steady_clock::now() < end) {
            ENetEvent ev;
            while (enet_host_service(server, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_CONNECT) peers.push_back(ev.peer);
            for (ENetHost* c : clients) enet_host_service(c, &ev, 1);
        }
    }
    ~BareTransportHosts() {
        DefaultTransportMemory heap;
        for (ENetHost* c : clients) enet_host_destroy(c);
        if (server != nullptr) enet_host_destroy(server);
    }
    BareTransportHosts(const BareTransportHosts&) = delete;
    BareTransportHosts& operator=(const BareTransportHosts&) = delete;

    // Every one of the `count` clients is connected.
    bool connected(size_t count) const {
        return server != nullptr && count > 0 && clients.size() == count && peers.size() == count;
    }
};

}  // namespace lf::bench
