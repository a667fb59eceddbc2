# The campaign player watching the game's videos on its ad network (video_campaign_check.py says what is
# checked).
find_program(QM_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME bot.campaign-watches-videos
         COMMAND ${QM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/video_campaign_check.py $<TARGET_FILE:quillmoor-bot>)
set_tests_properties(bot.campaign-watches-videos PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  TIMEOUT 900)
add_test(NAME bot.spend-goes-with-campaign COMMAND quillmoor-bot --level 1-1 --spend)
set_tests_properties(bot.spend-goes-with-campaign PROPERTIES WILL_FAIL TRUE)
