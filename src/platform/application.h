#pragma once
// Application services: quitting, opening a web address or a file with the system's handler, and
// sharing a picture.

#include <string>
#include <string_view>
#include <vector>

namespace lf {

class Log;

// How addresses and files are handed to the system. The real program uses SDL; headless runs
// only record what was asked.
class SystemShell {
public:
    virtual ~SystemShell() = default;
    virtual bool Open(const std::string& target) = 0;
};

class RecordingShell final : public SystemShell {
public:
    bool Open(const std::string& target) override {
        opened.push_back(target);
        return true;
    }
    std::vector<std::string> opened;
};

class Application {
public:
    explicit Application(Log& log) : log_(log) {}

    void Quit() { quitRequested_ = true; }
    // Ends the game because something it needs cannot be used (a broken map, a missing asset):
    // the sentence is logged as an error once and the program exits non-zero after this frame.
    void Fail(std::string_view sentence);
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // Frames per second a windowed run paces itself to; 0 or less runs unpaced.
    int targetFrameRate = 60;
    bool quitRequested() const { return quitRequested_; }

    // Opens an http(s) address or an existing local file. Anything else (an option-like or
    // relative string, another scheme) is refused with a log line, so a setting can never turn
    // into something other than a page or a picture to show.
    bool OpenURL(std::string_view target);
    // Offers the picture at `imageFileName` (an absolute path) to the system: the share sheet on
    // a phone, the picture opened with the system's handler on a desktop (as OpenURL).
    void ShareImage(const std::string& imageFileName);
    // Whether something on this system can take a shared picture (the share sheet of a phone);
    // a desktop has nothing to hand it to.
    static constexpr bool CanShareImages() {
#if defined(__ANDROID__)
        return true;
#else
        return false;
#endif
    }
    // Whether this system has a file browser to show a folder in (not a phone, not a browser).
    static constexpr bool CanOpenFolders() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
        return false;
#else
        return true;
#endif
    }
    // Shows an existing folder (an absolute path) with the system's file browser; anything
    // else is refused with a log line.
    bool OpenFolder(const std::string& folder);

    // Headless worlds keep the recording shell; the windowed program installs the system's.
    void SetShell(SystemShell* shell) { shell_ = shell != nullptr ? shell : &recording_; }
    SystemShell* shell() const { return shell_; }
    const RecordingShell& recording() const { return recording_; }

private:
    Log& log_;
    RecordingShell recording_;
    SystemShell* shell_ = &recording_;
    bool quitRequested_ = false;
    std::string failure_;
};

}  // namespace lf
