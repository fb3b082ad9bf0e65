#include "platform/net/drop_log.h"

#include <string>

#include "platform/log.h"

namespace lf {

void DropLog::AppendSender(std::string& out, int sender) {
    if (sender == kFromServer) {
        out += "the server";
        return;
    }
    if (sender == kFromNewPeers) {
        out += "new peers";
        return;
    }
    out += "connection ";
    out += std::to_string(sender);
}

bool DropLog::Count(Log& log, int sender, std::string_view kind, std::string_view subject, std::string_view reason,
                    int64_t nowMs) {
    Window* free = nullptr;
    Window* oldest = nullptr;
    for (Window& w : windows_) {
        if (!w.open) {
            if (free == nullptr) free = &w;
            continue;
        }
        if (w.sender == sender && w.kind == kind && w.subject == subject && w.reason == reason) {
            ++w.more;
            return false;
        }
        if (oldest == nullptr || w.startMs < oldest->startMs) oldest = &w;
    }
    // Every place taken by other reasons: the oldest window ends early, with its summary.
    Window* w = free;
    if (w == nullptr) {
        w = oldest;
        Summarise(log, *w);
    } else {
        ++open_;
    }
    *w = Window{true, sender, kind, subject, reason, nowMs, 0};
    return true;
}

void DropLog::Summarise(Log& log, Window& w) {
    if (w.more > 0) {
        std::string line = "Dropped " + std::to_string(w.more) + " more " + std::string(w.kind) + " from ";
        AppendSender(line, w.sender);
        line += " in the last second: ";
        if (!w.subject.empty()) {
            line += w.subject;
            line += ' ';
        }
        line += w.reason;
        line += '.';
        log.Warning(line);
        ++summaryLines_;
    }
    w.more = 0;
}

void DropLog::Flush(Log& log, int64_t nowMs, bool all) {
    if (open_ == 0) return;  // the usual frame: nothing refused lately
    for (Window& w : windows_) {
        if (!w.open || (!all && nowMs - w.startMs < kWindowMs)) continue;
        // A window with drops after its first starts the next one; a quiet one closes, so the
        // next drop of that reason is written in full again.
        const bool busy = w.more > 0;
        Summarise(log, w);
        w.open = busy && !all;
        w.startMs = nowMs;
        if (!w.open) --open_;
    }
}

}  // namespace lf
