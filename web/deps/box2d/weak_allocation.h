// Forced into Box2D's b2_settings.cpp only (see CMakeLists.txt beside this file): the default
// allocation functions defined there become weak, so the game's own definitions replace them in a
// static link.
#pragma once
#include "box2d/b2_settings.h"

__attribute__((weak)) void* b2Alloc_Default(int32 size);
__attribute__((weak)) void b2Free_Default(void* mem);
