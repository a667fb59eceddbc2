# A name written as a literal compiles even when misspelt: a notification is then never delivered, a button
# never found (the bot waits at run time for a button that is no longer there). So each name is written once, in
# the header that declares it, and everything else uses its constant:
#   - the notification names, in core/bus/notification_names.h (msg::StartGame);
#   - the names of the objects other code looks up (buttons, panels, places), in the headers named *_names.h
#     beside the scene builders that make them (content/scenes/main_scene_names.h: scenes::mainmenu::kPlayButton).
#
# This file is both the test's registration (included with the other test fragments) and the test itself (run
# with cmake -P). It reads the names from the headers, checks that each constant is spelled as the name it
# holds, and fails on every C++ file other than a declaring header that holds one of the names in double
# quotes: under src/ for the notification names; under src/, tests/, bench/ and fuzz/ for the object names. The
# scripts that drive the game from outside (Python and CMake under tests/ and scripts/) cannot include a header:
# every object name they pass to a tap or a --where must be one the headers declare (a number after it allowed,
# as in LevelButton7).
if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_test(NAME names.literals-only-in-their-headers
           COMMAND ${CMAKE_COMMAND} -DQM_ROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_FILE})
  return()
endif()

cmake_minimum_required(VERSION 3.20)
set(src ${QM_ROOT}/src)
set(found "")

# Appends to `found` every file of `sources` but the `allowed` ones that holds one of `names` in double quotes.
function(find_literals names allowed hint)
  file(GLOB_RECURSE sources ${ARGN})
  set(out "")
  foreach(source IN LISTS sources)
    if(source IN_LIST allowed)
      continue()
    endif()
    file(READ ${source} text)
    foreach(name IN LISTS names)
      string(FIND "${text}" "\"${name}\"" at)
      if(NOT at EQUAL -1)
        string(SUBSTRING "${text}" 0 ${at} before)
        string(REGEX MATCHALL "\n" breaks "${before}")
        list(LENGTH breaks line)
        math(EXPR line "${line} + 1")
        file(RELATIVE_PATH where ${QM_ROOT} ${source})
        string(REPLACE "NAME" "${name}" use "${hint}")
        string(APPEND out "\n  ${where}:${line}: \"${name}\" (${use})")
      endif()
    endforeach()
  endforeach()
  set(found "${found}${out}" PARENT_SCOPE)
endfunction()

# The notification names: constants spelled exactly as their names.
set(header ${src}/core/bus/notification_names.h)
if(NOT EXISTS ${header})
  message(FATAL_ERROR "no ${header}")
endif()
file(STRINGS ${header} declarations REGEX "constexpr")
set(messages "")
foreach(declaration IN LISTS declarations)
  if(NOT declaration MATCHES "^inline constexpr std::string_view ([A-Za-z]+) = \"([A-Za-z]+)\";$")
    message(FATAL_ERROR "${header}: not a name constant this check can read: ${declaration}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
    message(FATAL_ERROR "${header}: ${CMAKE_MATCH_1} holds \"${CMAKE_MATCH_2}\"; a constant is spelled as its name")
  endif()
  list(APPEND messages ${CMAKE_MATCH_2})
endforeach()
list(LENGTH messages message_count)
if(message_count EQUAL 0)
  message(FATAL_ERROR "${header}: no names found")
endif()
find_literals("${messages}" "${header}" "use msg::NAME" ${src}/*.h ${src}/*.cpp)

# The object names: kName holds "Name". A constant of another spelling holds an ordinary word that is also
# written as a text elsewhere ("Next", "Retry"); it is known to the scripts' check below but not looked for as
# a literal.
file(GLOB_RECURSE name_headers ${src}/*_names.h)
list(REMOVE_ITEM name_headers ${header})
set(objects "")
set(known "")
set(object_headers "")
foreach(names_header IN LISTS name_headers)
  file(STRINGS ${names_header} declarations REGEX "constexpr char")
  foreach(declaration IN LISTS declarations)
    if(NOT declaration MATCHES "^inline constexpr char (k[A-Za-z0-9]+)\\[\\] = \"([A-Za-z0-9]+)\";")
      message(FATAL_ERROR "${names_header}: not a name constant this check can read: ${declaration}")
    endif()
    list(APPEND known ${CMAKE_MATCH_2})
    if(CMAKE_MATCH_1 STREQUAL "k${CMAKE_MATCH_2}")
      list(APPEND objects ${CMAKE_MATCH_2})
    endif()
  endforeach()
  list(APPEND object_headers ${names_header})
endforeach()
list(REMOVE_DUPLICATES objects)
list(REMOVE_DUPLICATES known)
list(LENGTH objects object_count)
if(object_count EQUAL 0)
  message(FATAL_ERROR "no object names found in src/**/*_names.h")
endif()
find_literals("${objects}" "${object_headers}" "use the kNAME of its *_names.h"
              ${src}/*.h ${src}/*.cpp ${QM_ROOT}/tests/*.h ${QM_ROOT}/tests/*.cpp
              ${QM_ROOT}/bench/*.h ${QM_ROOT}/bench/*.cpp ${QM_ROOT}/fuzz/*.h ${QM_ROOT}/fuzz/*.cpp)

# The scripts: every name a tap or a --where of theirs presses is a declared one.
file(GLOB_RECURSE scripts ${QM_ROOT}/tests/*.py ${QM_ROOT}/tests/*.cmake ${QM_ROOT}/scripts/*.py ${QM_ROOT}/scripts/*.sh)
foreach(script IN LISTS scripts)
  file(READ ${script} text)
  # A name after the scene in a call of xserver.where, and the name of a tap option (name@frame), in any quoting.
  string(REGEX MATCHALL "where\\([a-z]+, [a-z]+, [a-z]+, \"[A-Za-z]+\", \"[A-Za-z0-9]+\"" wheres "${text}")
  string(REGEX MATCHALL "--tap[\", ]+[A-Za-z0-9]+@" taps "${text}")
  foreach(use IN LISTS wheres taps)
    string(REGEX MATCH "([A-Za-z]+)[0-9]*(\"|@)$" _ "${use}")
    set(name ${CMAKE_MATCH_1})
    if(NOT name IN_LIST known)
      file(RELATIVE_PATH where ${QM_ROOT} ${script})
      string(APPEND found "\n  ${where}: presses \"${name}\", which no *_names.h declares")
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "names written as literals outside the headers that declare them:${found}")
endif()
message(STATUS "${message_count} notification names and ${object_count} object names, each written only in "
               "its header; the scripts press only declared names")
