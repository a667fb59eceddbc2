# The game without a display: a clear message on stderr and exit status 1 (cmake -P, below), never a hidden
# window. The test's environment has no DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_test(NAME game.no-display-exits-with-a-message
           COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
                   SDL_AUDIODRIVER=dummy XDG_DATA_HOME=${CMAKE_BINARY_DIR}/no-display-data
                   ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:quillmoor> -P ${CMAKE_CURRENT_LIST_FILE})
  set_tests_properties(game.no-display-exits-with-a-message PROPERTIES TIMEOUT 60)
  return()
endif()

# Script mode: run the game (stopped after 20 s should it open a hidden window after all) and check.
execute_process(COMMAND "${GAME}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "the game without a display ended with '${status}', not 1; stderr: ${err}")
endif()
if(NOT err MATCHES "quillmoor: no display was found")
  message(FATAL_ERROR "the game without a display said: '${err}'")
endif()
