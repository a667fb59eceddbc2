# Pictures made by the screenshot tool from the committed code: every tile kind, the art sheet, the main menu (in
# English and in Spanish, with its panels), the level map on a first run and the pause panel, left in
# <build>/shots/ for people (and CI's artefacts) to look at. Each run also checks that the tool renders without a
# window or an audio device.
set(QM_SHOTS_DIR ${CMAKE_BINARY_DIR}/shots)
file(MAKE_DIRECTORY ${QM_SHOTS_DIR})

foreach(shot
    "tiles|TileGallery|1"
    "art-sheet|ArtGallery|1"
    "main-menu|MainScene|90"
    "level-map|LevelSelection|90"
    "busy-scene|BusyScene|30")
  string(REPLACE "|" ";" parts "${shot}")
  list(GET parts 0 picture)
  list(GET parts 1 scene)
  list(GET parts 2 frames)
  add_test(NAME shot.${picture}
           COMMAND quillmoor-shot --scene ${scene} --frames ${frames} --seed 7 --out ${QM_SHOTS_DIR}/${picture}.png)
  set_tests_properties(shot.${picture} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
    PASS_REGULAR_EXPRESSION "${scene} after ${frames} frames")
endforeach()

# The main menu in Spanish: as a new player sees it, with the guide, with a world's message and with a
# pending ticket; and the game scene's pause panel. Each "picture|scene|frames|options" (options joined by ",").
foreach(shot
    "main-menu-es|MainScene|90|--lang,es"
    "main-menu-guide-es|MainScene|90|--lang,es,--progress,4"
    "main-menu-world-es|MainScene|90|--lang,es,--progress,30,--guide-done,--world-completed,1"
    "main-menu-ticket-es|MainScene|90|--lang,es,--progress,10,--guide-done,--ticket-prize"
    "game-paused-es|GameScene|200|--lang,es,--level,1-1,--tap,PauseButton@150")
  string(REPLACE "|" ";" parts "${shot}")
  list(GET parts 0 picture)
  list(GET parts 1 scene)
  list(GET parts 2 frames)
  list(GET parts 3 options)
  string(REPLACE "," ";" options "${options}")
  add_test(NAME shot.${picture}
           COMMAND quillmoor-shot --scene ${scene} --frames ${frames} --seed 7 ${options}
                   --out ${QM_SHOTS_DIR}/${picture}.png)
  set_tests_properties(shot.${picture} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
    PASS_REGULAR_EXPRESSION "${scene} after ${frames} frames")
endforeach()

add_test(NAME shot.full-hd COMMAND quillmoor-shot --scene MainScene --frames 90 --size 1920x1080
         --out ${QM_SHOTS_DIR}/main-menu-1920x1080.png)
set_tests_properties(shot.full-hd PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

add_test(NAME shot.level-map-full-hd COMMAND quillmoor-shot --scene LevelSelection --frames 90 --size 1920x1080
         --out ${QM_SHOTS_DIR}/level-map-1920x1080.png)
set_tests_properties(shot.level-map-full-hd PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  PASS_REGULAR_EXPRESSION "LevelSelection after 90 frames, 1920x1080")

# Bad arguments are refused with a message, and an unknown scene fails.
add_test(NAME shot.bad-arguments COMMAND quillmoor-shot --scene MainScene --size 10x10 --out ${QM_SHOTS_DIR}/x.png)
set_tests_properties(shot.bad-arguments PROPERTIES WILL_FAIL TRUE)
add_test(NAME shot.unknown-scene COMMAND quillmoor-shot --scene NoSuchScene --out ${QM_SHOTS_DIR}/x.png)
set_tests_properties(shot.unknown-scene PROPERTIES WILL_FAIL TRUE)
add_test(NAME shot.bad-tap COMMAND quillmoor-shot --scene MainScene --tap PlayButton --out ${QM_SHOTS_DIR}/x.png)
set_tests_properties(shot.bad-tap PROPERTIES WILL_FAIL TRUE)
