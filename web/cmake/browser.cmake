# The browser build (the "web" preset): the game compiled with Debian's emscripten against the
# libraries that scripts/web-deps builds for wasm from Debian's sources. Included from the top
# CMakeLists.txt before any target is made, so every target compiles with the same flags.

# Emscripten's own SDL port would be downloaded: the game uses the SDL2 built from Debian's source.
# Exceptions are the browser's own (wasm exception handling): smaller and faster than emulating them
# in JavaScript, and Debian's emscripten ships its C++ libraries built that way.
add_compile_options(-sUSE_SDL=0 -fwasm-exceptions)
# The stand-in <coroutine> (web/compat) takes the experimental coroutines of that library, which
# the compiler would otherwise warn about on every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-sUSE_SDL=0 -fwasm-exceptions)
# Stand-ins for the parts of C++20 that the browser toolchain's C++ library (libc++ 13) lacks.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)

# The tests and benchmarks are desktop programs; the browser tests drive the page (web/tests).
set(LF_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(LF_BUILD_BENCH OFF CACHE BOOL "" FORCE)
