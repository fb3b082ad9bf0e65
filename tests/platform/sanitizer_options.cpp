// Sanitizer settings of this test program (they matter only in the sanitized debug build).
//
// The sprite cache's tests load a broken picture, and SDL2_image leaks a few bytes while it fails
// to read it; tests/sanitizers/lsan.supp suppresses that leak by the library's function. That
// library keeps no frame pointers, so its frame shows in a leak's stack only with the slow
// unwinder, which this program alone asks for (the others keep the fast one).
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
