#pragma once
// The browser's main loop. A page may not block: the browser calls the game back once per display
// frame, and `main` returns before the first frame. The run is therefore handed over here and kept
// alive by the loop; nothing a frame uses may live on `main`'s stack.

#ifdef __EMSCRIPTEN__
#include <memory>

namespace lf {

class RunningProgram;

// Runs `run` one frame per display frame from now on; when it is over, saves what it was asked to
// save, tells the page its exit code (Module.onGameExit) and releases it.
void RunInBrowser(std::unique_ptr<RunningProgram> run);

}  // namespace lf
#endif
