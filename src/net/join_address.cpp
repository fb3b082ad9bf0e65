/*
 * Turns the text a player typed into a numeric IPv4 address with a port, or into a sentence saying
 * what is wrong with it. ParseJoinAddress checks the port and the characters first and calls the
 * resolver last, so a mistyped text costs no wait for a lookup. ResolveHostName is a resolver that
 * asks the system. JoinEndedMessage supplies the sentence for a join that ended later.
 */
#include "net/join_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>

namespace lf {

namespace {

constexpr const char* kExample = "for example 192.168.1.20 or 192.168.1.20:7777";
constexpr size_t kMaxNameBytes = 253;  // the longest name the name service knows

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
}

JoinTarget Error(std::string text) { return JoinTarget{{}, std::move(text)}; }

// "::1", "fe80::1", "[::1]" or "[::1]:7777": an IPv6 address, which the game's transport cannot
// reach (it joins over IPv4 only).
bool IsIPv6Address(std::string_view text) {
    if (text.size() > 1 && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return false;
        // For "[::1]:7777" the bracket closes at 4, which leaves "::1". Whatever follows the
        // bracket is not looked at, as the address is refused in either case.
        text = text.substr(1, close - 1);
    }
    // An IPv6 address has at least two colons, so "kitchen-pc:7777" with its single one goes on to
    // the host and port split.
    if (std::count(text.begin(), text.end(), ':') < 2 || text.size() >= INET6_ADDRSTRLEN) return false;
    in6_addr a{};
    return inet_pton(AF_INET6, std::string(text).c_str(), &a) == 1;
}

// Addresses no single computer answers at: "this network", broadcasts, multicast groups.
bool IsComputerAddress(const in_addr& a) {
    const uint32_t host = ntohl(a.s_addr);
    const uint32_t first = host >> 24;
    return first != 0 && first < 224;
}

}  // namespace

JoinTarget ParseJoinAddress(std::string_view text, int defaultPort, const HostResolver& resolve) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return Error(std::string("Type the host's address, ") + kExample + ".");
    if (IsIPv6Address(text))
        return Error(std::string("IPv6 addresses are not supported: type the host's IPv4 address, ") + kExample + ".");
    std::string_view host = text;
    int port = defaultPort;
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) host = text.substr(0, colon);
    // The cast keeps bytes from 0x80 up, as in accented letters, from counting as negative and so
    // as control characters; they get the name error further down.
    if (std::any_of(host.begin(), host.end(), [](char c) { return IsSpace(c) || static_cast<unsigned char>(c) < 0x20; }))
        return Error(std::string("An address has no spaces: ") + kExample + ".");
    if (colon != std::string_view::npos) {
        const std::string_view digits = text.substr(colon + 1);
        size_t n = 0;
        while (n < digits.size() && IsDigit(digits[n])) ++n;
        if (n == 0) return Error("After the \":\" comes the port, a number from 1 to 65535.");
        if (n < digits.size()) return Error("Nothing may follow the port number.");
        // At most five digits reach stoi, so it cannot overflow. A longer number becomes 0 and
        // fails the range test below.
        const int value = n <= 5 ? std::stoi(std::string(digits)) : 0;
        if (value < 1 || value > 65535) return Error("The port must be a number from 1 to 65535.");
        port = value;
    }
    if (host.empty()) return Error("Type the host's address before the port.");
    // A typed port has passed this already; here it is the caller's defaultPort that is tested.
    if (port < 1 || port > 65535) return Error("The port must be a number from 1 to 65535.");

    const std::string name(host);
    std::string numeric;
    in_addr a{};
    if (inet_pton(AF_INET, name.c_str(), &a) == 1) {
        numeric = name;
    } else {
        const bool looksNumeric = std::all_of(name.begin(), name.end(), [](char c) { return IsDigit(c) || c == '.'; });
        if (looksNumeric || name.size() > kMaxNameBytes || !std::all_of(name.begin(), name.end(), IsNameChar) ||
            name.front() == '.' || name.front() == '-')
            return Error("\"" + name + "\" is not an address or a computer's name (" + kExample + ").");
        // Parsing the resolver's answer checks it and also fills `a` for the test below, which
        // typed and looked-up addresses share. An empty resolver counts as nothing found.
        if (!resolve || !resolve(name, numeric) || inet_pton(AF_INET, numeric.c_str(), &a) != 1)
            return Error("No computer named \"" + name + "\" was found on this network.");
    }
    if (!IsComputerAddress(a)) return Error(numeric + " is not the address of one computer.");
    return JoinTarget{numeric + ":" + std::to_string(port), {}};
}

bool ResolveHostName(const std::string& name, std::string& ipv4) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the system from listing each address once per type; the first
    // result is the one used.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    char text[INET_ADDRSTRLEN] = {};
    // The cast holds because the hints ask for AF_INET alone. The text is made before the list is
    // freed, and `ipv4` is left as it was on failure.
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    if (ok) ipv4 = text;
    return ok;
}

std::string JoinEndedMessage(DisconnectReason reason) {
    // Without a default label, compilers can warn when a new reason has no sentence here; the
    // return after the switch covers values outside the list.
    switch (reason) {
        case DisconnectReason::GameFull: return "The game is full.";
        case DisconnectReason::MatchStarted: return "The game has already started.";
        case DisconnectReason::Incompatible: return "That game runs a different version.";
        case DisconnectReason::ConnectFailed: return "Nobody answered at that address.";
        case DisconnectReason::TimedOut: return "The host stopped answering.";
        case DisconnectReason::HostStopped: return "The host ended the game.";
        case DisconnectReason::JoinStalled: return "The host gave up waiting for this game to join.";
        case DisconnectReason::RemovedByHost: return "The host removed you from the game.";
        case DisconnectReason::None:
        case DisconnectReason::ClientLeft: return "";
    }
    return "";
}

}  // namespace lf
