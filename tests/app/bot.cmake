# Every authored level is proven winnable: the bot plays each level of each world on two seeds at a human pace
# (a tap every 0.3 s or more) and must win every run, the final level of the world with three stars.
foreach(world 1 2 3 4)
  add_test(NAME bot.world${world}-every-level-won COMMAND quillmoor-bot --world ${world} --seeds 2)
  set_tests_properties(bot.world${world}-every-level-won PROPERTIES
    PASS_REGULAR_EXPRESSION "\"winRate\":1\\.000,\"finalLevelThreeStarWins\":2,\"finalLevelRuns\":2"
    TIMEOUT 900)
endforeach()

# The whole journey through the screens, as a player taps it: the campaign player on a fresh folder of the
# build tree for 40 level plays (the main menu, the map, every level of world 1 in order, the guide, the
# ticket after level 10, world 1's message, on into world 2), then again on the same folder, where it must
# go on from where it stopped; last, the screenshot tool draws the map on that folder (left in <build>/shots/).
# campaign_check.cmake says what is checked.
add_test(NAME bot.campaign-journey
         COMMAND ${CMAKE_COMMAND} -DBOT=$<TARGET_FILE:quillmoor-bot> -DDATA=${CMAKE_BINARY_DIR}/campaign
                 -DCATALOGUE=${QM_DATA_DIR}/levels.json -DLEVELS=40 -DAGAIN=3
                 -DSHOT=$<TARGET_FILE:quillmoor-shot> -DPICTURE=${CMAKE_BINARY_DIR}/shots/level-map-after-campaign.png
                 -P ${CMAKE_CURRENT_LIST_DIR}/campaign_check.cmake)
set_tests_properties(bot.campaign-journey PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  TIMEOUT 900)

# Spending what it earns: the prize wheel and the shop (spend_check.cmake says what is checked).
add_test(NAME bot.campaign-spend
         COMMAND ${CMAKE_COMMAND} -DBOT=$<TARGET_FILE:quillmoor-bot> -DSAVE=$<TARGET_FILE:quillmoor-save>
                 -DDATA=${CMAKE_BINARY_DIR}/campaign-spend -DLEVELS=12 -P ${CMAKE_CURRENT_LIST_DIR}/spend_check.cmake)
set_tests_properties(bot.campaign-spend PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 600)

# Its refusals.
add_test(NAME bot.campaign-bad-arguments COMMAND quillmoor-bot --campaign --level 1-1)
set_tests_properties(bot.campaign-bad-arguments PROPERTIES WILL_FAIL TRUE)
add_test(NAME bot.spend-without-campaign COMMAND quillmoor-bot --level 1-1 --spend)
set_tests_properties(bot.spend-without-campaign PROPERTIES WILL_FAIL TRUE)
add_test(NAME bot.stock-needs-powerups COMMAND quillmoor-bot --level 1-2 --stock 2)
set_tests_properties(bot.stock-needs-powerups PROPERTIES WILL_FAIL TRUE)
add_test(NAME bot.stock-not-with-campaign COMMAND quillmoor-bot --campaign --powerups --stock 2)
set_tests_properties(bot.stock-not-with-campaign PROPERTIES WILL_FAIL TRUE)
add_test(NAME bot.unknown-player-refused COMMAND quillmoor-bot --level 1-1 --player fast)
set_tests_properties(bot.unknown-player-refused PROPERTIES
  PASS_REGULAR_EXPRESSION "unknown player \"fast\"; the players are novice, typical, expert, machine")

# A typical player (bot/player_model.h) takes world 1 from a fresh save to its final level, won: retrying what
# it loses and replaying for stars at a shut gate, on a seed of its own.
add_test(NAME bot.typical-campaign-wins-world1
         COMMAND quillmoor-bot --campaign --worlds 1 --player typical --seed 11)
set_tests_properties(bot.typical-campaign-wins-world1 PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  PASS_REGULAR_EXPRESSION "\"level\":\"1-30\",\"won\":true.*\"finalsWon\":1,"
  TIMEOUT 600)
