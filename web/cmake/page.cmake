# The page: lanternfall.js, lanternfall.wasm and lanternfall.data (the assets, sounds and font) in
# build/web/page, beside the page's own files from web/page (the shell, the manifest, the service
# worker) and the icons made by scripts/make-icons.
set(LF_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(LF_WEB_DIR ${CMAKE_SOURCE_DIR}/web)

find_file(LF_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(LF_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set_target_properties(lanternfall PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${LF_PAGE_DIR})
# The assets and sounds go to the page's own /assets and /sounds (LF_GAME_ASSET_DIR and
# LF_GAME_SOUND_DIR, where the game reads them); the font goes where the game looks first, the
# asset folder's fonts/.
set(LF_ASSET_DIR ${CMAKE_SOURCE_DIR}/assets)
target_link_options(lanternfall PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','ccall','UTF8ToString']"
  -lidbfs.js
  --js-library ${LF_WEB_DIR}/page/library_lanternfall.js
  # SHELL: keeps each option with its value (CMake folds repeated options otherwise).
  "SHELL:--preload-file ${LF_ASSET_DIR}@${LF_GAME_ASSET_DIR}"
  "SHELL:--preload-file ${LF_SOUND_DIR}@${LF_GAME_SOUND_DIR}"
  "SHELL:--exclude-file *.made"
  "SHELL:--preload-file ${LF_FONT_REGULAR}@${LF_GAME_ASSET_DIR}/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${LF_FONT_BOLD}@${LF_GAME_ASSET_DIR}/fonts/DejaVuSans-Bold.ttf")
file(GLOB_RECURSE LF_PAGE_ASSETS CONFIGURE_DEPENDS ${LF_ASSET_DIR}/*)
set_property(TARGET lanternfall APPEND PROPERTY LINK_DEPENDS ${LF_PAGE_ASSETS}
  ${LF_WEB_DIR}/page/library_lanternfall.js ${LF_SOUND_DIR}/.made)
add_dependencies(lanternfall lf_sounds)

# The page's own files, the icons, and the service worker stamped with the build's contents (a new
# build replaces what an installed page keeps offline).
file(GLOB LF_PAGE_FILES CONFIGURE_DEPENDS ${LF_WEB_DIR}/page/*.html ${LF_WEB_DIR}/page/*.css
  ${LF_WEB_DIR}/page/lanternfall-page.js ${LF_WEB_DIR}/page/manifest.webmanifest ${LF_WEB_DIR}/page/service-worker.js)
add_custom_command(OUTPUT ${LF_PAGE_DIR}/.page
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/make-icons --out ${LF_PAGE_DIR}/icons
  COMMAND Python3::Interpreter ${LF_WEB_DIR}/tools/assemble_page.py --page ${LF_WEB_DIR}/page --out ${LF_PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${LF_PAGE_DIR}/.page
  DEPENDS ${LF_PAGE_FILES} ${CMAKE_SOURCE_DIR}/scripts/make-icons ${LF_WEB_DIR}/tools/assemble_page.py lanternfall
  COMMENT "Assembling the page")
add_custom_target(lf_page ALL DEPENDS ${LF_PAGE_DIR}/.page)
