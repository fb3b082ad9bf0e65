/*
 * Sends each log line to up to three places, each with its own switch: the console, an open file
 * and a bounded list in memory that Contains and Count search.
 */
#include "platform/log.h"

namespace lf {

namespace {

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "error: ";
        case LogLevel::Warning: return "warning: ";
        default: return "";
    }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    // A string_view need not end in a null character, so the length is passed to %.*s, which takes
    // an int.
    const int size = static_cast<int>(line.size());
    if (echo && (level != LogLevel::Debug || verbose)) {
        std::FILE* out = level == LogLevel::Warning || level == LogLevel::Error ? stderr : stdout;
        std::fprintf(out, "%s%.*s\n", Prefix(level), size, line.data());
    }
    if (file_ != nullptr) {
        std::fprintf(file_, "%s%.*s\n", level == LogLevel::Debug ? "debug: " : Prefix(level), size, line.data());
        // Warnings and errors reach the disk at once, so a run that ends badly still shows them.
        if (level == LogLevel::Warning || level == LogLevel::Error) std::fflush(file_);
    }
    if (capture) {
        // The oldest line makes room, so searches cover only the latest kMaxKept lines.
        if (lines_.size() >= kMaxKept) lines_.pop_front();
        lines_.push_back({level, std::string(line)});
    }
}

bool Log::OpenFile(const std::filesystem::path& file) {
    CloseFile();
    // The e flag closes the file in programs started through exec.
    file_ = std::fopen(file.c_str(), "we");
    return file_ != nullptr;
}

void Log::CloseFile() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
}

bool Log::Contains(std::string_view text) const {
    for (const Line& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int Log::Count(std::string_view text) const {
    int n = 0;
    // Counts whole-line matches, whereas Contains accepts a part of a line.
    for (const Line& l : lines_) n += l.text == text ? 1 : 0;
    return n;
}

}  // namespace lf
