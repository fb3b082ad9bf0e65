/*
 * Sends each log line to up to three independent places: the terminal, an open file and the
 * in-memory deque that Contains and Count search. Write decides which of them take a line, and
 * WriteToFile tracks the bytes used. When the file's budget runs out it closes the file, so later
 * calls skip it through the null file_.
 */
#include "platform/log.h"

#include <string>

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
    const int size = static_cast<int>(line.size());
    if (echo && (level != LogLevel::Debug || verbose)) {
        std::FILE* out = level == LogLevel::Warning || level == LogLevel::Error ? stderr : stdout;
        std::fprintf(out, "%s%.*s\n", Prefix(level), size, line.data());
    }
    if (file_ != nullptr) WriteToFile(level, line);
    if (capture) {
        // Dropping before adding keeps the deque from ever exceeding kMaxKept.
        if (lines_.size() >= kMaxKept) lines_.pop_front();
        lines_.push_back({level, std::string(line)});
    }
}

void Log::WriteToFile(LogLevel level, std::string_view line) {
    // The closing line always fits: it is kept out of the limit the other lines share.
    static constexpr std::string_view kFull = "error: The log file reached its size limit; later lines are not written to it.\n";
    // Only the file marks Debug lines; Prefix gives them nothing, as it does Info.
    const char* prefix = level == LogLevel::Debug ? "debug: " : Prefix(level);
    const size_t bytes = std::char_traits<char>::length(prefix) + line.size() + 1;
    // With maxFileBytes 100 and the 79-byte closing line, room is 21: an Info line of 20
    // characters plus its newline just fits.
    const size_t room = maxFileBytes > kFull.size() ? maxFileBytes - kFull.size() : 0;
    if (fileBytes_ + bytes > room) {
        std::fwrite(kFull.data(), 1, kFull.size(), file_);
        CloseFile();
        fileFull_ = true;
        return;
    }
    std::fprintf(file_, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    fileBytes_ += bytes;
    // Warnings and errors reach the disk at once, so a run that ends badly still shows them.
    if (level == LogLevel::Warning || level == LogLevel::Error) std::fflush(file_);
}

bool Log::OpenFile(const std::filesystem::path& file) {
    CloseFile();
    // "w" empties the file; "e" keeps child processes from inheriting the handle across exec.
    file_ = std::fopen(file.c_str(), "we");
    fileBytes_ = 0;
    fileFull_ = false;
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

// Stored text has no prefix or newline, so pass the line exactly as it was logged.
int Log::Count(std::string_view text) const {
    int n = 0;
    for (const Line& l : lines_) n += l.text == text ? 1 : 0;
    return n;
}

}  // namespace lf
