#ifdef __EMSCRIPTEN__
#include "platform/web/browser_shell.h"

#include <string>
#include <string_view>

#include "platform/application.h"

// web/page/library_lanternfall.js
extern "C" int lf_web_open_address(const char* address);
extern "C" int lf_web_offer_file(const char* path);

namespace lf {

namespace {

class BrowserShell final : public SystemShell {
public:
    // Application::OpenURL has checked the target: an http(s) address or an existing file's
    // file:// address.
    bool Open(const std::string& target) override {
        constexpr std::string_view kFile = "file://";
        if (std::string_view(target).starts_with(kFile)) return lf_web_offer_file(target.c_str() + kFile.size()) != 0;
        return lf_web_open_address(target.c_str()) != 0;
    }
};

}  // namespace

std::unique_ptr<SystemShell> MakeSystemShell() { return std::make_unique<BrowserShell>(); }

}  // namespace lf
#endif
