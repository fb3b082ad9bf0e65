#pragma once
// A seeded lossy UDP relay on loopback for network tests: clients send to its front port; it
// forwards to the server through one back socket per client, dropping each datagram with the
// given probability and delaying the rest by a random time (so datagrams also overtake each
// other). Pump() moves what arrived and what is due; it never blocks. DropUpstreamFor() cuts the
// client-to-server direction for a while, to lose one side of a handshake on purpose;
// DropDownstreamHolding() loses, for a while, the server's datagrams that hold given bytes (one
// kind of message held back, with the link's resends of it, while the rest flows).
// SetUpstreamLoss() gives the client-to-server direction a rate of its own (a link that loses
// mostly what the server sends).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace lf::testing {

class LossyRelay {
public:
    LossyRelay(int serverPort, uint32_t seed, double lossRate, int minDelayMs, int maxDelayMs)
        : rng_(seed), loss_(lossRate), upstreamLoss_(lossRate), delay_(minDelayMs, maxDelayMs) {
        server_ = Loopback(static_cast<uint16_t>(serverPort));
        front_ = OpenSocket();
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(front_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LossyRelay() {
        if (front_ >= 0) close(front_);
        for (Client& c : clients_) close(c.back);
    }
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    int port() const { return port_; }
    uint64_t dropped() const { return dropped_; }
    uint64_t forwarded() const { return forwarded_; }

    // The share of client-to-server datagrams lost from now on (the constructor's rate until then).
    // Call it before Pump() runs on another thread.
    void SetUpstreamLoss(double rate) { upstreamLoss_ = rate; }

    // Every datagram a client sends in the next `ms` milliseconds is lost.
    void DropUpstreamFor(int ms) { upstreamCutUntil_ = Clock::now() + std::chrono::milliseconds(ms); }

    // Every server-to-client datagram holding `bytes` in the next `ms` milliseconds is lost.
    void DropDownstreamHolding(std::vector<uint8_t> bytes, int ms) {
        heldBytes_ = std::move(bytes);
        heldUntil_ = Clock::now() + std::chrono::milliseconds(ms);
    }
    uint64_t heldBack() const { return heldBack_; }

    void Pump() {
        uint8_t buf[2048];
        for (;;) {  // client -> server
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(front_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) break;
            Client& c = ClientFor(from);
            if (Clock::now() < upstreamCutUntil_) {
                ++dropped_;
                continue;
            }
            Queue(c.back, server_, buf, static_cast<size_t>(n), upstreamLoss_);
        }
        for (Client& c : clients_) {  // server -> client
            for (;;) {
                const ssize_t n = recv(c.back, buf, sizeof buf, 0);
                if (n < 0) break;
                if (Holds(buf, static_cast<size_t>(n))) {
                    ++dropped_;
                    ++heldBack_;
                    continue;
                }
                Queue(front_, c.address, buf, static_cast<size_t>(n), loss_);
            }
        }
        const auto now = Clock::now();
        for (size_t i = 0; i < pending_.size();) {
            if (pending_[i].due <= now) {
                const Pending& p = pending_[i];
                sendto(p.socket, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to);
                ++forwarded_;
                pending_[i] = std::move(pending_.back());
                pending_.pop_back();
            } else {
                ++i;
            }
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Client {
        sockaddr_in address;
        int back;
    };
    struct Pending {
        Clock::time_point due;
        int socket;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
    };

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    static int OpenSocket() {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a = Loopback(0);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }
    Client& ClientFor(const sockaddr_in& from) {
        for (Client& c : clients_)
            if (c.address.sin_port == from.sin_port && c.address.sin_addr.s_addr == from.sin_addr.s_addr) return c;
        const int back = OpenSocket();
        connect(back, reinterpret_cast<const sockaddr*>(&server_), sizeof server_);
        clients_.push_back({from, back});
        return clients_.back();
    }
    bool Holds(const uint8_t* data, size_t size) const {
        if (heldBytes_.empty() || Clock::now() >= heldUntil_) return false;
        return std::search(data, data + size, heldBytes_.begin(), heldBytes_.end()) != data + size;
    }
    void Queue(int socket, const sockaddr_in& to, const uint8_t* data, size_t size, double loss) {
        if (std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < loss) {
            ++dropped_;
            return;
        }
        pending_.push_back({Clock::now() + std::chrono::milliseconds(delay_(rng_)), socket, to,
                            std::vector<uint8_t>(data, data + size)});
    }

    std::mt19937 rng_;
    double loss_;          // server to client
    double upstreamLoss_;  // client to server
    std::uniform_int_distribution<int> delay_;
    sockaddr_in server_{};
    int front_ = -1;
    int port_ = 0;
    std::vector<Client> clients_;
    std::vector<Pending> pending_;
    Clock::time_point upstreamCutUntil_{};
    std::vector<uint8_t> heldBytes_;
    Clock::time_point heldUntil_{};
    uint64_t heldBack_ = 0;
    uint64_t dropped_ = 0;
    uint64_t forwarded_ = 0;
};

}  // namespace lf::testing
