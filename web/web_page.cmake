# The browser build's page: the game as quillmoor.js + quillmoor.wasm + quillmoor.data (its data folder and
# fonts, preloaded), beside index.html, the service worker, the web app manifest and the icons, all in
# QM_WEB_SITE (build/web/). Linked single-threaded: the art is drawn in slices on the main thread (README).
set(QM_WEB_SITE "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the browser build's page is written")
set(QM_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
# The desktop build's icon tool (the icon is drawn by the game's art code): scripts/web-build.sh names it.
set(QM_ICON_TOOL "" CACHE FILEPATH "A desktop build's quillmoor-icon, to draw the page's icons")
set(QM_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf
  /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf
  /usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf)
# (SHELL: keeps CMake from folding the repeated option into one)
set(QM_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data")
foreach(font ${QM_FONTS})
  list(APPEND QM_PRELOAD "SHELL:--preload-file ${font}@${font}")
endforeach()

set_target_properties(quillmoor PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${QM_WEB_SITE})
target_link_options(quillmoor PRIVATE
  ${QM_PRELOAD}
  "SHELL:--pre-js ${QM_WEB_DIR}/pre.js"
  -lidbfs.js
  -sFETCH=1
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=1
  -sEXIT_RUNTIME=0
  "SHELL:--js-library ${QM_WEB_DIR}/library.js"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[qm_web_keep_sdl_helpers]
  -sEXPORTED_FUNCTIONS=[_main,_qm_web_objects]
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall,UTF8ToString])
set_property(TARGET quillmoor APPEND PROPERTY LINK_DEPENDS ${QM_WEB_DIR}/pre.js ${QM_WEB_DIR}/library.js ${QM_FONTS})
file(GLOB QM_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET quillmoor APPEND PROPERTY LINK_DEPENDS ${QM_DATA_FILES})

# The page's own files, copied beside the game after each build (the service worker gets the build's stamp,
# so a new build replaces the cached one).
add_custom_target(quillmoor_page ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${QM_WEB_SITE} -DWEB=${QM_WEB_DIR} -DICON_TOOL=${QM_ICON_TOOL}
          -P ${QM_WEB_DIR}/copy_page.cmake
  VERBATIM)
add_dependencies(quillmoor_page quillmoor)
