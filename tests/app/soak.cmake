# The soak: 200 levels through the game's screens in one process (a fresh temporary data folder), every
# invariant checked after each level. Under the sanitize preset this is the long run under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer: any report ends the process with a failure (UB does not
# recover, leaks are reported at exit), so a pass means 0 reports and 0 invariant failures.
add_test(NAME bot.soak-200-levels COMMAND quillmoor-bot --campaign --soak 200)
set_tests_properties(bot.soak-200-levels PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  PASS_REGULAR_EXPRESSION "levels: 200\ninvariant_failures: 0\n"
  FAIL_REGULAR_EXPRESSION "\"invariant\":|\"error\":"
  TIMEOUT 1800)
