# The first ten levels played from a fresh data folder through keys only (cmake -P):
#
#   cmake -DBOT=<quillmoor-bot> -DDATA=<folder> -DINPUT=keys|pad -P input_campaign_check.cmake
#
# The run with --input keys (or pad, the gamepad's events) ends well, made no pointer event at all, won ten
# levels, and said the same lines as the pointer's run on its own fresh folder, but for the stars a level
# won (the key walks change the timing of the taps).
if(NOT CMAKE_SCRIPT_MODE_FILE)
  foreach(input keys pad)
    add_test(NAME bot.campaign-by-${input}
             COMMAND ${CMAKE_COMMAND} -DBOT=$<TARGET_FILE:quillmoor-bot> -DDATA=${CMAKE_BINARY_DIR}/campaign-${input}
                     -DINPUT=${input} -P ${CMAKE_CURRENT_LIST_FILE})
    set_tests_properties(bot.campaign-by-${input} PROPERTIES
                         ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 600)
  endforeach()
  return()
endif()

function(campaign out_var err_var folder)
  file(REMOVE_RECURSE "${folder}")
  execute_process(COMMAND "${BOT}" --campaign --levels 10 --seed 1 --data "${folder}" ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the campaign '${ARGN}' ended with ${rc}\n${out}\n${err}")
  endif()
  # The stars of each level won (and the summary's total) are left out of the comparison.
  string(REGEX REPLACE "\"stars\":[0-9]+" "\"stars\":_" out "${out}")
  string(REGEX REPLACE "\"totalStars\":[0-9]+" "\"totalStars\":_" out "${out}")
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

campaign(by_pointer pointer_err "${DATA}-pointer")
campaign(by_keys keys_err "${DATA}" --input ${INPUT})
message(STATUS "${INPUT}: ${keys_err}")
if(NOT keys_err MATCHES "[1-9][0-9]* taps made with them, [0-9]+ walks given up, 0 pointer events")
  message(FATAL_ERROR "the ${INPUT} run used the pointer, or made no tap with keys: ${keys_err}")
endif()
string(REGEX MATCHALL "\"won\":true" wins "${by_keys}")
list(LENGTH wins won)
if(NOT won EQUAL 10)
  message(FATAL_ERROR "the ${INPUT} run won ${won} levels of 10:\n${by_keys}")
endif()
if(NOT by_keys STREQUAL by_pointer)
  message(FATAL_ERROR "the ${INPUT} run's lines differ from the pointer's:\n${by_keys}\n--- pointer:\n${by_pointer}")
endif()
