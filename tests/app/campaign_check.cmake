# The campaign player's journey on a fresh data folder, then a second run on the same folder (cmake -P):
#
#   cmake -DBOT=<quillmoor-bot> -DDATA=<folder> -DCATALOGUE=<data/levels.json> -DLEVELS=40 -DAGAIN=3
#         [-DSHOT=<quillmoor-shot> -DPICTURE=<file.png>] -P campaign_check.cmake
#
# First run (LEVELS level plays, seed 1): every level it wins for the first time is the next one of the
# catalogue (1-1, 1-2 ... 1-30, then 2-1 ... when the catalogue has world 2: replays allowed in between); the
# menu hands out the guide, a ticket after level 1-10 and world 1's message after 1-30; the levels that teach
# open on their guide page (closed by the player); with a second world
# in the catalogue it plays there; its summary agrees with the levels it won. Second run (AGAIN plays): it
# starts on the level after the last one the first run completed, and keeps what the first run saved.
# With SHOT: the level map drawn on the folder (left in PICTURE) is not the map of a fresh save.
#
# Every *.cmake file under tests/ is also read when the build is configured: there this file does nothing.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()
cmake_minimum_required(VERSION 3.19)  # string(JSON)

foreach(var BOT DATA CATALOGUE LEVELS AGAIN)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "campaign check: -D${var}=... is needed")
  endif()
endforeach()

# The worlds of the catalogue and their level counts, in play order.
file(READ "${CATALOGUE}" catalogue)
string(JSON world_count LENGTH "${catalogue}" worlds)
set(order "")
math(EXPR last_world "${world_count} - 1")
foreach(w RANGE ${last_world})
  string(JSON world_number ERROR_VARIABLE no_number GET "${catalogue}" worlds ${w} numWorld)
  if(no_number)
    math(EXPR world_number "${w} + 1")
  endif()
  string(JSON level_count LENGTH "${catalogue}" worlds ${w} levels)
  math(EXPR last_level "${level_count} - 1")
  foreach(l RANGE ${last_level})
    string(JSON level_number GET "${catalogue}" worlds ${w} levels ${l} numLevel)
    list(APPEND order "${world_number}-${level_number}")
  endforeach()
endforeach()

# Runs the campaign; sets <prefix>_lines (the output's lines) and fails on a bad exit.
function(run_campaign prefix plays)
  execute_process(COMMAND "${BOT}" --campaign --levels ${plays} --seed 1 --data "${DATA}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  message(STATUS "${prefix} run:\n${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaign check: the ${prefix} run ended with ${rc}\n${err}")
  endif()
  string(STRIP "${out}" out)
  string(REPLACE "\n" ";" lines "${out}")
  set(${prefix}_lines "${lines}" PARENT_SCOPE)
endfunction()

# From a run's lines: <prefix>_played (every level line's W-L), <prefix>_new (the levels won for the first
# time, in order) and the summary's fields as <prefix>_<field>.
function(read_lines prefix lines)
  set(played "")
  set(new "")
  set(stars_won 0)
  set(index 0)
  foreach(line IN LISTS lines)
    string(JSON level ERROR_VARIABLE not_level GET "${line}" level)
    if(NOT not_level)
      list(APPEND played "${level}")
      string(JSON is_won GET "${line}" won)
      string(JSON stars GET "${line}" stars)
      string(REPLACE "-" "_" key "${level}")
      if(NOT DEFINED best_${key})
        set(best_${key} -1)
      endif()
      if(is_won AND NOT level IN_LIST new)
        list(APPEND new "${level}")
        set(${prefix}_won_at_${key} ${index} PARENT_SCOPE)
      endif()
      if(is_won AND stars GREATER best_${key})
        set(before ${best_${key}})
        if(before LESS 0)
          set(before 0)
        endif()
        math(EXPR stars_won "${stars_won} + ${stars} - ${before}")
        set(best_${key} ${stars})
      endif()
    endif()
    string(JSON summary ERROR_VARIABLE not_summary GET "${line}" summary)
    if(NOT not_summary)
      foreach(field levelsPlayed totalStars spinTickets adCoins)
        string(JSON value GET "${line}" ${field})
        set(${prefix}_${field} ${value} PARENT_SCOPE)
      endforeach()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${prefix}_played "${played}" PARENT_SCOPE)
  set(${prefix}_new "${new}" PARENT_SCOPE)
  set(${prefix}_stars_won ${stars_won} PARENT_SCOPE)
endfunction()

function(expect condition_text)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "campaign check: ${condition_text}")
  endif()
endfunction()

# The index of the first line equal to `text` at or after line `from` (-1 when none).
function(find_line out lines text from)
  list(LENGTH lines n)
  set(found -1)
  if(from LESS n)
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${from} ${last})
      list(GET lines ${i} line)
      if(line STREQUAL text)
        set(found ${i})
        break()
      endif()
    endforeach()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${DATA}")

# --- first run, on a fresh folder
run_campaign(first ${LEVELS})
read_lines(first "${first_lines}")
list(LENGTH first_played first_count)
expect("the first run played ${first_count} levels, not ${LEVELS}" first_count EQUAL ${LEVELS})
expect("the summary counts ${first_levelsPlayed} plays" first_levelsPlayed EQUAL ${LEVELS})

# The first-time wins follow the catalogue from its first level, and cover world 1.
list(LENGTH first_new new_count)
expect("the first run won no level" new_count GREATER 0)
list(SUBLIST order 0 ${new_count} expected_new)
expect("levels first won out of order: ${first_new}" first_new STREQUAL expected_new)
expect("world 1 was not finished: ${first_new}" "1-30" IN_LIST first_new)

# The summary, read from the saved state, holds the best stars of every level won (the folder was fresh).
expect("the summary's ${first_totalStars} stars are not the ${first_stars_won} the level lines won"
       first_totalStars EQUAL ${first_stars_won})

# What the menu handed out, where: the ticket after 1-10 is won and before 1-11 is played, world 1's message
# after 1-30 is won.
find_line(ticket "${first_lines}" [[{"panel":"ticket"}]] ${first_won_at_1_10})
expect("no ticket handed out after level 1-10" ticket GREATER -1)
expect("the ticket came after 1-11 had been won" ticket LESS ${first_won_at_1_11})
find_line(guide "${first_lines}" [[{"panel":"guide"}]] 0)
expect("the guide was never handed out" guide GREATER -1)
# The levels that teach open on their guide page, which the player closes before playing.
foreach(page 1-1 1-2 1-15 1-30)
  find_line(at "${first_lines}" "{\"panel\":\"guidePage\",\"of\":\"${page}\"}" 0)
  expect("level ${page} never opened on its guide page" at GREATER -1)
endforeach()
find_line(world1 "${first_lines}" [[{"panel":"worldCompleted","world":1}]] ${first_won_at_1_30})
expect("world 1's message was never handed out after 1-30" world1 GREATER -1)

list(LENGTH order catalogue_count)
if(catalogue_count GREATER 30)
  set(in_world2 OFF)
  foreach(level IN LISTS first_played)
    if(level MATCHES "^2-")
      set(in_world2 ON)
    endif()
  endforeach()
  expect("the first run never reached world 2" in_world2)
endif()

# --- second run, on the same folder: it goes on where the first stopped
run_campaign(second ${AGAIN})
read_lines(second "${second_lines}")
list(GET second_played 0 second_first)
list(LENGTH first_new n)
if(n LESS catalogue_count)
  list(GET order ${n} expected_first)
  expect("the second run began on ${second_first}, not ${expected_first}" second_first STREQUAL expected_first)
endif()
list(GET second_lines 0 opening)
expect("the second run opened on ${opening}" opening STREQUAL [[{"scene":"MainScene"}]])
expect("the second run lost stars: ${second_totalStars} < ${first_totalStars}"
       NOT second_totalStars LESS first_totalStars)
message(STATUS "campaign check: ${first_count} + ${AGAIN} plays, ${new_count} levels won in order, "
               "${second_totalStars} stars, ${second_spinTickets} tickets, ${second_adCoins} coins")

# --- the screenshot tool on the folder: the map shows its progress
if(DEFINED SHOT)
  foreach(which campaign fresh)
    set(picture "${PICTURE}")
    set(data_args --data "${DATA}")
    if(which STREQUAL "fresh")
      set(picture "${DATA}/fresh-map.png")
      set(data_args "")
    endif()
    execute_process(COMMAND "${SHOT}" --scene LevelSelection --frames 120 --seed 7 ${data_args} --out "${picture}"
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    expect("the screenshot tool failed on the ${which} map (${rc})" rc EQUAL 0)
    file(SHA256 "${picture}" hash_${which})
  endforeach()
  expect("the map drawn on the campaign's folder is the fresh map" NOT hash_campaign STREQUAL hash_fresh)
endif()
