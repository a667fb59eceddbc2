# The game on a real X server (an Xvfb display of the test's own): its window, Play pressed through the X
# server, the level map, the first level started, a picture that is not blank. x_server_check.py says how.
find_program(QM_PYTHON3 NAMES python3 REQUIRED)
find_program(QM_XVFB Xvfb)
find_program(QM_XDOTOOL xdotool)
find_program(QM_XWD xwd)
if(QM_XVFB AND QM_XDOTOOL AND QM_XWD)
  add_test(NAME x11.play-from-the-main-menu
           COMMAND ${QM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/x_server_check.py $<TARGET_FILE:quillmoor>
                   $<TARGET_FILE:quillmoor-shot>)
  set_tests_properties(x11.play-from-the-main-menu PROPERTIES TIMEOUT 600)
  # Resizes and F11 lay the scene out again, without a window manager and with one (openbox):
  # window_layout_check.py says how.
  add_test(NAME x11.window-changes-lay-out-again
           COMMAND ${QM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/window_layout_check.py $<TARGET_FILE:quillmoor>)
  set_tests_properties(x11.window-changes-lay-out-again PROPERTIES TIMEOUT 300)
  find_program(QM_OPENBOX openbox)
  if(QM_OPENBOX)
    add_test(NAME x11.window-changes-lay-out-again-with-a-window-manager
             COMMAND ${QM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/window_layout_check.py $<TARGET_FILE:quillmoor>
                     --window-manager)
    set_tests_properties(x11.window-changes-lay-out-again-with-a-window-manager PROPERTIES TIMEOUT 300)
  else()
    message(WARNING "openbox not found: the window layout test with a window manager will fail")
    add_test(NAME x11.window-changes-lay-out-again-with-a-window-manager COMMAND ${CMAKE_COMMAND} -E false)
  endif()
  # Exposes, resizes, focus changes, hiding and moves on the idle main menu: each drawn once, no busy loop
  # after them, and the last picture the same as a fresh one (scripts/window-storm-check.py says how).
  find_program(QM_XLOGO xlogo)
  if(QM_XLOGO)
    add_test(NAME x11.window-event-storm
             COMMAND ${QM_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/window-storm-check.py --check --events 3
                     --burst 10 --game $<TARGET_FILE:quillmoor> --shot $<TARGET_FILE:quillmoor-shot>)
    set_tests_properties(x11.window-event-storm PROPERTIES TIMEOUT 300)
  else()
    message(WARNING "xlogo (x11-apps) not found: the window event storm test will fail")
    add_test(NAME x11.window-event-storm COMMAND ${CMAKE_COMMAND} -E false)
  endif()
else()
  message(WARNING "Xvfb, xdotool or xwd not found: the X server test will fail (run scripts/install-deps.sh)")
  add_test(NAME x11.play-from-the-main-menu COMMAND ${CMAKE_COMMAND} -E false)
endif()

# `cmake --install` into a fresh prefix, and the installed game started from there (install_check.py).
if(QM_XVFB)
  add_test(NAME desktop.install-and-start
           COMMAND ${QM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/install_check.py ${CMAKE_BINARY_DIR})
  set_tests_properties(desktop.install-and-start PROPERTIES TIMEOUT 600)
endif()
