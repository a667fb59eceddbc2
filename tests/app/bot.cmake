# Every authored level is proven winnable: the bot plays each level of world 1 on two seeds at a human pace and
# must win every run, the final level with three stars.
add_test(NAME bot.world1-every-level-won COMMAND quillmoor-bot --world 1 --seeds 2)
set_tests_properties(bot.world1-every-level-won PROPERTIES
  PASS_REGULAR_EXPRESSION "\"winRate\":1\\.000,\"finalLevelThreeStarWins\":2,\"finalLevelRuns\":2"
  TIMEOUT 900)
