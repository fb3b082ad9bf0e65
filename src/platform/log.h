#pragma once
// The debug log. Lines go to stdout (or stderr for errors) and, when capturing, are kept so tests
// can read them back. Capture keeps at most `kMaxKept` lines, dropping the oldest.

#include <deque>
#include <string>
#include <string_view>

namespace lf {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static constexpr size_t kMaxKept = 4096;

    void Info(std::string_view line) { Write(LogLevel::Info, line); }
    void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    void Error(std::string_view line) { Write(LogLevel::Error, line); }
    void Write(LogLevel level, std::string_view line);

    // Printing can be turned off (quiet tests); capture is for reading lines back.
    bool echo = true;
    bool capture = false;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::deque<Line>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // a kept line containing text
    int Count(std::string_view text) const;      // kept lines equal to text
    void Clear() { lines_.clear(); }

private:
    std::deque<Line> lines_;
};

}  // namespace lf
