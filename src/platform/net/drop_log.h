#pragma once
// Keeps the log readable and small while a peer sends things that are refused.
//
// A hostile or broken peer can send thousands of bad messages a second. Each is still refused
// and counted, but the log gets at most one line per sender and reason each second: the first
// drop of a (sender, reason) writes its own full line at once (with its details: the instance
// id, the bad value), and the drops that follow within the second are summed into one line when
// the second is over ("Dropped 811 more hero states from connection 3 in the last second: not its
// hero."). A reason that stops recurring is forgotten after its summary.
//
// Plain bookkeeping: the caller passes the time and writes the first line itself (only when
// Count says so, so a flood builds no detail strings); Flush writes the summaries.

#include <array>
#include <cstdint>
#include <string_view>

namespace lf {

class Log;

class DropLog {
public:
    static constexpr int64_t kWindowMs = 1000;
    static constexpr size_t kMaxReasons = 64;  // reasons tracked at once; the oldest gives way
    static constexpr int kFromServer = -1;     // the sender id of what a client got from its server
    static constexpr int kFromNewPeers = -2;   // peers the server refused before they joined

    // One refused message or state. `kind` is a plural noun ("messages", "hero states"); `subject`
    // may name a call ("CmdHeroState") and `reason` says why, without details. All three must
    // outlive this log (string literals, or names in the call table). `log` takes the summary of a
    // window that has to give way. True when this is the first
    // of its (sender, kind, subject, reason) in a window: the caller writes its full line now.
    bool Count(Log& log, int sender, std::string_view kind, std::string_view subject, std::string_view reason, int64_t nowMs);

    // Writes the summary of every window that is over (every open window when `all`), as warnings.
    void Flush(Log& log, int64_t nowMs, bool all = false);

    // Summary lines written so far (diagnostics and tests).
    uint64_t summaryLines() const { return summaryLines_; }

    // "connection 3", "the server" for kFromServer, "new peers" for kFromNewPeers: how a line
    // names a sender.
    static void AppendSender(std::string& out, int sender);

private:
    struct Window {
        bool open = false;
        int sender = 0;
        std::string_view kind, subject, reason;
        int64_t startMs = 0;
        uint64_t more = 0;  // drops after the one written at the window's start
    };
    void Summarise(Log& log, Window& w);

    std::array<Window, kMaxReasons> windows_{};
    size_t open_ = 0;  // windows open
    uint64_t summaryLines_ = 0;
};

}  // namespace lf
