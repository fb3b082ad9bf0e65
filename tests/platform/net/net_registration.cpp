// The test behaviour's command and client call, registered at type initialisation as the game's
// networked behaviours register theirs.
#include "test_button.h"

namespace lf::testing {
namespace {
const bool kRegistered = [] {
    RegisterTestButton();
    return true;
}();
}  // namespace
}  // namespace lf::testing
