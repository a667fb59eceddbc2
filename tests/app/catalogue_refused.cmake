# A level the builder refuses (its tiles would never rise) stops the game as a file the reader refuses does:
# the message naming the level and the field, and exit status 1, never a menu with every level locked. The
# game runs from an installed layout of its own (bin/ beside share/quillmoor/) whose levels.json is changed.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  foreach(kind reader builder)
    add_test(NAME game.catalogue-refused-by-the-${kind}-stops-with-its-message
             COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                     ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:quillmoor> -DDATA=${PROJECT_SOURCE_DIR}/data
                     -DKIND=${kind} -DWORK=${CMAKE_BINARY_DIR}/catalogue-refused-${kind}
                     -P ${CMAKE_CURRENT_LIST_FILE})
    set_tests_properties(game.catalogue-refused-by-the-${kind}-stops-with-its-message PROPERTIES TIMEOUT 60)
  endforeach()
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin" "${WORK}/share")
file(COPY "${GAME}" DESTINATION "${WORK}/bin")
file(COPY "${DATA}/" DESTINATION "${WORK}/share/quillmoor")
file(READ "${WORK}/share/quillmoor/levels.json" levels)
if(KIND STREQUAL "builder")
  # In the reader's range, but no tile of the level rises.
  string(JSON levels SET "${levels}" worlds 0 levels 0 speedFactor "-10")
  set(expected "world 1 level 1: field 'speedFactor' leaves 'Red' tiles at speed")
else()
  string(JSON levels SET "${levels}" worlds 0 levels 0 timerMax "1e39")
  set(expected "world 1 level 1: field 'timerMax' is 1e\\+39")
endif()
file(WRITE "${WORK}/share/quillmoor/levels.json" "${levels}")
get_filename_component(name "${GAME}" NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/xdg "${WORK}/bin/${name}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "the game with a refused catalogue ended with '${status}', not 1; stderr: ${err}")
endif()
if(NOT err MATCHES "quillmoor: levels.json: ${expected}")
  message(FATAL_ERROR "the game with a refused catalogue said: '${err}'")
endif()
