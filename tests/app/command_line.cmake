# The command lines: the game's --help and --version (before any display is needed), a bad option or a bad
# --lang refused with the usage and exit status 2, and every tool answering --help with its usage on
# standard output and exit status 0.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(tools quillmoor-bot quillmoor-shot quillmoor-save quillmoor-promo quillmoor-icon quillmoor-adclip
            quillmoor-artsheet)
  set(tool_files)
  foreach(tool ${tools})
    list(APPEND tool_files $<TARGET_FILE:${tool}>)
  endforeach()
  add_test(NAME app.command-lines
           COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                   ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:quillmoor> "-DTOOLS=${tool_files}"
                   -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_FILE})
  set_tests_properties(app.command-lines PROPERTIES TIMEOUT 60)
  return()
endif()

function(run expect_status expect_out expect_err)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT status STREQUAL "${expect_status}")
    message(FATAL_ERROR "'${ARGN}' ended with '${status}', not ${expect_status}; stdout: ${out} stderr: ${err}")
  endif()
  if(NOT out MATCHES "${expect_out}")
    message(FATAL_ERROR "'${ARGN}' printed '${out}' on stdout, not '${expect_out}'")
  endif()
  if(NOT err MATCHES "${expect_err}")
    message(FATAL_ERROR "'${ARGN}' printed '${err}' on stderr, not '${expect_err}'")
  endif()
endfunction()

run(0 "^Usage: quillmoor \\[OPTION\\]\\.\\.\\..*--lang LANG" "^$" ${GAME} --help)
run(0 "^quillmoor ${VERSION}\n$" "^$" ${GAME} --version)
run(2 "^$" "^quillmoor: unknown option '--frobnicate'\nUsage: quillmoor" ${GAME} --frobnicate)
run(2 "^$" "^quillmoor: --lang takes es or en, not 'fr'\nUsage: quillmoor" ${GAME} --lang fr)
run(2 "^$" "^quillmoor: missing value after --data\nUsage" ${GAME} --data)
foreach(tool ${TOOLS})
  run(0 "^[Uu]sage: " "" ${tool} --help)
endforeach()
