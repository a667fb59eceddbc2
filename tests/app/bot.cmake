# Every authored level is proven winnable: the bot plays each level of each world on two seeds at a human pace
# (a tap every 0.3 s or more) and must win every run, the final level of the world with three stars.
foreach(world 1 2 3 4)
  add_test(NAME bot.world${world}-every-level-won COMMAND quillmoor-bot --world ${world} --seeds 2)
  set_tests_properties(bot.world${world}-every-level-won PROPERTIES
    PASS_REGULAR_EXPRESSION "\"winRate\":1\\.000,\"finalLevelThreeStarWins\":2,\"finalLevelRuns\":2"
    TIMEOUT 900)
endforeach()
