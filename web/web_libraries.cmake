# The libraries of the browser build, by path: scripts/web-libs.sh builds them with Emscripten from Debian's
# source packages into QM_WEB_PREFIX. Emscripten's own ports are never asked for (they download).
set(QM_WEB_PREFIX "" CACHE PATH "Where scripts/web-libs.sh installed the browser build's libraries")
if(NOT EXISTS "${QM_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "QM_WEB_PREFIX (${QM_WEB_PREFIX}) has no libraries: run bash scripts/web-build.sh")
endif()
set(P ${QM_WEB_PREFIX})

function(qm_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  endif()
  if(ARG_LIBS)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# SDL with SDL_ttf and SDL_mixer linked in: the browser has no dlopen, so their tables are filled at link time.
qm_web_library(SDL2::SDL2 INCLUDES ${P}/include/SDL2 ${P}/include/desktop/SDL2
  LIBS ${P}/lib/libSDL2_ttf.a ${P}/lib/libharfbuzz.a ${P}/lib/libfreetype.a ${P}/lib/libz.a
       ${P}/lib/libSDL2_mixer.a ${P}/lib/libSDL2.a)
qm_web_library(box2d::box2d INCLUDES ${P}/include LIBS ${P}/lib/libbox2d.a)
qm_web_library(nlohmann_json::nlohmann_json INCLUDES ${P}/include)
qm_web_library(X11::X11)
qm_web_library(qm_curl_headers INCLUDES ${P}/include/desktop)
qm_web_library(qm_ffmpeg_headers INCLUDES ${P}/include/desktop)

# libc++ 13's missing <coroutine>, for every file.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/../src/platform/web/shims)

# JavaScript exceptions (the cache has no wasm-exception libraries): the routines and the level catalogue
# catch what they throw.
add_compile_options(-fexceptions -Os -Wno-deprecated-experimental-coroutine
  -Wno-dollar-in-identifier-extension)  # (the $0 of inline JavaScript)
add_link_options(-fexceptions -sDISABLE_EXCEPTION_CATCHING=0)
