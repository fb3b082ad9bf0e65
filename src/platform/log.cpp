#include "platform/log.h"

#include <cstdio>

namespace lf {

void Log::Write(LogLevel level, std::string_view line) {
    if (echo) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    if (capture) {
        if (lines_.size() >= kMaxKept) lines_.pop_front();
        lines_.push_back({level, std::string(line)});
    }
}

bool Log::Contains(std::string_view text) const {
    for (const Line& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int Log::Count(std::string_view text) const {
    int n = 0;
    for (const Line& l : lines_) n += l.text == text ? 1 : 0;
    return n;
}

}  // namespace lf
