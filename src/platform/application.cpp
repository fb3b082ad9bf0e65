#include "platform/application.h"

#include <filesystem>
#include <string>

#include "platform/log.h"

namespace lf {

namespace {
bool IsWebAddress(std::string_view t) {
    return t.starts_with("https://") || t.starts_with("http://");
}
bool IsSafeAddressText(std::string_view t) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be refused as control characters.
    for (char c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

void Application::Fail(std::string_view sentence) {
    quitRequested_ = true;
    if (!failure_.empty()) return;  // the first cause is the one reported
    failure_ = sentence;
    log_.Error(failure_);
}

bool Application::OpenURL(std::string_view target) {
    std::string what(target);
    bool allowed = IsSafeAddressText(target);
    if (allowed && !IsWebAddress(target)) {
        std::error_code ec;
        const std::filesystem::path p(what);
        // The error_code overload makes a failed lookup count as false instead of throwing.
        allowed = p.is_absolute() && std::filesystem::is_regular_file(p, ec);
        if (allowed) what = "file://" + p.string();
    }
    if (!allowed) {
        log_.Error("Refused to open \"" + std::string(target) +
                   "\": only http(s) addresses and existing files can be opened.");
        return false;
    }
    if (shell_ == nullptr || !shell_->Open(what)) {
        log_.Error("Could not open " + what + ".");
        return false;
    }
    return true;
}

}  // namespace lf
