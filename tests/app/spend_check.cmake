# The campaign player spending what it earns (cmake -P):
#
#   cmake -DBOT=<quillmoor-bot> -DSAVE=<quillmoor-save> -DDATA=<folder> -DLEVELS=12 -P spend_check.cmake
#
# Two runs of LEVELS level plays with seed 1 on fresh folders: one with --spend, one without. The spending run
# must pay at least one spin of the prize wheel (its ticket from the ticket level 1-10) and make at least one
# purchase. Its saved state (quillmoor-save dump) must then be what its lines add up to: the stocks of the run
# that spent nothing plus every prize and purchase reported, its tickets plus one per ticket video watched and
# less one per spin, and the balance the last purchase reported plus 10 coins for each video finished after it
# (a ticket video pays 10; the video at every fifth level start comes with its 10 coins).
#
# Every *.cmake file under tests/ is also read when the build is configured: there this file does nothing.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()
cmake_minimum_required(VERSION 3.19)  # string(JSON)

foreach(var BOT SAVE DATA LEVELS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "spend check: -D${var}=... is needed")
  endif()
endforeach()

function(expect condition_text)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "spend check: ${condition_text}")
  endif()
endfunction()

# Runs the campaign on a fresh `folder` and sets <prefix>_lines and <prefix>_save (the dump's JSON).
function(run prefix folder)
  file(REMOVE_RECURSE "${folder}")
  execute_process(COMMAND "${BOT}" --campaign --levels ${LEVELS} --seed 1 --data "${folder}" ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  message(STATUS "${prefix} run:\n${out}")
  expect("the ${prefix} run ended with ${rc}\n${err}" rc EQUAL 0)
  string(STRIP "${out}" out)
  string(REPLACE "\n" ";" lines "${out}")
  set(${prefix}_lines "${lines}" PARENT_SCOPE)
  execute_process(COMMAND "${SAVE}" dump "${folder}/datos.dat" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  expect("quillmoor-save could not read the ${prefix} run's save (${rc})" rc EQUAL 0)
  set(${prefix}_save "${dump}" PARENT_SCOPE)
endfunction()

run(plain "${DATA}/plain")
run(spend "${DATA}/spend" --spend)

set(stocks bombasDeColor bombasEnCruz toquesMagicos toquesHelados)
foreach(stock ${stocks})
  string(JSON ${stock} GET "${plain_save}" ${stock})
endforeach()
string(JSON tickets GET "${plain_save}" spinTickets)
set(spins 0)
set(purchases 0)
set(last_balance "")
set(videos_after_purchase 0)
foreach(line IN LISTS spend_lines)
  string(JSON video ERROR_VARIABLE not_video GET "${line}" video)
  if(NOT not_video)
    string(JSON result GET "${line}" result)
    if(result STREQUAL "finished")
      math(EXPR videos_after_purchase "${videos_after_purchase} + 1")
      if(video STREQUAL "gotSpinTicket")
        math(EXPR tickets "${tickets} + 1")
      endif()
    endif()
  endif()
  string(JSON prize ERROR_VARIABLE not_spin GET "${line}" prize)
  if(NOT not_spin)
    math(EXPR spins "${spins} + 1")
    math(EXPR tickets "${tickets} - 1")
    # What each prize of the wheel adds.
    if(prize STREQUAL "BombPrize")
      set(adds bombasDeColor)
    elseif(prize STREQUAL "CrossPrize")
      set(adds bombasEnCruz)
    elseif(prize STREQUAL "TouchPrize")
      set(adds toquesMagicos)
    elseif(prize STREQUAL "Gift1")
      set(adds bombasDeColor toquesMagicos)
    elseif(prize STREQUAL "Gift2")
      set(adds bombasEnCruz toquesMagicos)
    elseif(prize STREQUAL "Gift3")
      set(adds bombasEnCruz bombasDeColor)
    else()
      message(FATAL_ERROR "spend check: a spin paid '${prize}', which is no prize")
    endif()
    foreach(stock ${adds})
      math(EXPR ${stock} "${${stock}} + 1")
    endforeach()
  endif()
  string(JSON bought ERROR_VARIABLE not_purchase GET "${line}" purchase)
  if(NOT not_purchase)
    math(EXPR purchases "${purchases} + 1")
    expect("a purchase of '${bought}', which the shop does not sell" bought IN_LIST stocks)
    math(EXPR ${bought} "${${bought}} + 1")
    string(JSON last_balance GET "${line}" adCoins)
    set(videos_after_purchase 0)
  endif()
endforeach()

expect("no spin was paid" spins GREATER 0)
expect("nothing was bought" purchases GREATER 0)
foreach(stock ${stocks})
  string(JSON saved GET "${spend_save}" ${stock})
  expect("${stock} saved as ${saved}, the lines add up to ${${stock}}" saved EQUAL ${${stock}})
endforeach()
string(JSON saved_tickets GET "${spend_save}" spinTickets)
expect("${saved_tickets} tickets saved, the lines leave ${tickets}" saved_tickets EQUAL ${tickets})
string(JSON saved_coins GET "${spend_save}" adCoins)
math(EXPR expected_coins "${last_balance} + 10 * ${videos_after_purchase}")
expect("${saved_coins} coins saved, the last purchase left ${last_balance} and ${videos_after_purchase} videos came after it"
       saved_coins EQUAL ${expected_coins})
expect("it stopped with ${saved_coins} coins, enough for more" saved_coins LESS 20)
message(STATUS "spend check: ${spins} spins, ${purchases} purchases; saved ${saved_tickets} tickets, "
               "${saved_coins} coins")
