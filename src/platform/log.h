#pragma once
// The log. Every line has a level:
// - Debug: the game's fixed trace lines ("TriesToMove"...) and engine diagnostics. Kept for tests
//   (capture) and written to the run's log file, printed only when `verbose` is set.
// - Info: what a person running the program asked to hear about (a saved screenshot, the LAN
//   autopilot's progress). Printed to stdout.
// - Warning, Error: printed to stderr with their prefix.
// A normal run's terminal therefore shows only warnings, errors and what was asked for.
// Capture keeps at most `kMaxKept` lines, dropping the oldest. The run's log file stays under
// `maxFileBytes`: the line that would pass it is replaced by one last line saying so, and later
// lines reach the terminal and the capture only (a flood of refused network messages, or a loop
// that logs, cannot fill the disk).

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

namespace lf {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    static constexpr size_t kMaxKept = 4096;
    static constexpr size_t kMaxFileBytes = 8u * 1024u * 1024u;

    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log() { CloseFile(); }

    void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    void Info(std::string_view line) { Write(LogLevel::Info, line); }
    void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    void Error(std::string_view line) { Write(LogLevel::Error, line); }
    void Write(LogLevel level, std::string_view line);

    // Printing can be turned off (quiet tests); `verbose` prints Debug lines too. Capture is for
    // reading lines back.
    bool echo = true;
    bool verbose = false;
    bool capture = false;

    // Writes every later line, of every level, to `file`, which is emptied first: the file holds
    // one run. Returns false (and writes nothing) when it cannot be opened.
    bool OpenFile(const std::filesystem::path& file);
    void CloseFile();
    bool fileOpen() const { return file_ != nullptr; }
    // The file's size limit in bytes, the last line included; read as each line is written.
    size_t maxFileBytes = kMaxFileBytes;
    // The file reached its limit and takes no more lines.
    bool fileFull() const { return fileFull_; }

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::deque<Line>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // a kept line containing text
    int Count(std::string_view text) const;      // kept lines equal to text
    void Clear() { lines_.clear(); }

private:
    void WriteToFile(LogLevel level, std::string_view line);

    std::deque<Line> lines_;
    std::FILE* file_ = nullptr;
    size_t fileBytes_ = 0;
    bool fileFull_ = false;
};

}  // namespace lf
