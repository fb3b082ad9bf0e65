# The browser build's dependencies that differ from the desktop's: included in place of finding
# Debian's Recast/Detour package, after the other libraries were found in the folder made by
# scripts/web-deps.

# Only static libraries are built for wasm; the desktop's target names stand for them.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

# Recast/Detour for the browser build. Debian's archive has no source package of it here, so the
# source is upstream's at the commit Debian's librecast-dev is built from (the desktop game's
# navigation code, the same). A machine with internet fetches that commit from the upstream
# repository; one without uses the copy in the shared third_party folder beside the clone (the
# archive of that commit, checked against its SHA-256).
include(FetchContent)
set(LF_RECAST_COMMIT e75adf86f91eb3082220085e42dda62679f9a3ea)
set(LF_RECAST_SHA256 8ea6bcab550ce4a44b419959d888f5f03a64c8b2a3c45eec1a8965d045b4e2a5)
set(LF_RECAST_ARCHIVE "" CACHE FILEPATH "The recastnavigation source archive at the pinned commit")
if(NOT LF_RECAST_ARCHIVE)
  foreach(dir ${CMAKE_SOURCE_DIR}/../shared/third_party ${CMAKE_SOURCE_DIR}/../../shared/third_party)
    if(EXISTS ${dir}/recastnavigation-${LF_RECAST_COMMIT}.tar.gz)
      get_filename_component(found ${dir}/recastnavigation-${LF_RECAST_COMMIT}.tar.gz ABSOLUTE)
      set(LF_RECAST_ARCHIVE ${found} CACHE FILEPATH "" FORCE)
      break()
    endif()
  endforeach()
endif()
if(LF_RECAST_ARCHIVE)
  FetchContent_Declare(recastnavigation URL ${LF_RECAST_ARCHIVE} URL_HASH SHA256=${LF_RECAST_SHA256})
else()
  FetchContent_Declare(recastnavigation GIT_REPOSITORY https://github.com/recastnavigation/recastnavigation.git
    GIT_TAG ${LF_RECAST_COMMIT})
endif()
set(RECASTNAVIGATION_DEMO OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_TESTS OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_EXAMPLES OFF CACHE BOOL "" FORCE)
FetchContent_MakeAvailable(recastnavigation)
# Its headers are included as a library's: our warnings are not its.
set_target_properties(Recast Detour DetourCrowd DetourTileCache PROPERTIES SYSTEM ON)
# The same target the desktop build makes from Debian's package.
add_library(recast INTERFACE)
target_link_libraries(recast INTERFACE DetourTileCache DetourCrowd Detour Recast)
