# Golden replays: recorded levels (four played by the bot, one in the game's window with real clicks: pause,
# resume, back key, retry, home) with the state hashes they must give. When play changes on purpose (physics,
# rules, level data), bring them up to date with one command: bash scripts/update-golden-replays.sh
file(GLOB QM_GOLDEN_REPLAYS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/content/replay/golden/*.json)
foreach(golden ${QM_GOLDEN_REPLAYS})
  get_filename_component(name ${golden} NAME_WE)
  add_test(NAME replay.golden-${name} COMMAND quillmoor-bot --replay ${golden})
  set_tests_properties(replay.golden-${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "\"end\":true,[^\n]*\"recorded\":\"same\"" TIMEOUT 120)
endforeach()

# The same recording in three fresh processes and in one that has played other levels first: equal hashes at
# every checkpoint; no save is written anywhere; a damaged file is refused with its reason.
add_test(NAME replay.fresh-and-warm-processes
         COMMAND ${CMAKE_COMMAND} -DBOT=$<TARGET_FILE:quillmoor-bot>
                 -DGOLDEN=${CMAKE_SOURCE_DIR}/tests/content/replay/golden
                 -DWORK=${CMAKE_BINARY_DIR}/replay-check
                 -P ${CMAKE_CURRENT_LIST_DIR}/replay_check.cmake)
set_tests_properties(replay.fresh-and-warm-processes PROPERTIES TIMEOUT 300)
