# What `cmake --install` puts where a desktop expects it: the game in bin/, its data in share/quillmoor/
# (QM_INSTALL_GAMEDATADIR: the game finds it there from its own folder) with the encoded rewarded video, the
# desktop entry, the icons (drawn by our art code when the game is built, at 256 x 256 and 64 x 64) and the
# AppStream metainfo.
set(QM_APP_ID com.tarnweld.Quillmoor)
set(QM_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(QM_ICONS)
foreach(size 256 64)
  set(icon ${QM_ICON_DIR}/${size}x${size}/${QM_APP_ID}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_ICON_DIR}/${size}x${size}
    COMMAND quillmoor-icon ${size} ${icon}
    DEPENDS quillmoor-icon
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND QM_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(quillmoor_icons ALL DEPENDS ${QM_ICONS})

configure_file(${CMAKE_CURRENT_LIST_DIR}/${QM_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${QM_APP_ID}.metainfo.xml
               @ONLY)

install(TARGETS quillmoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${QM_INSTALL_GAMEDATADIR})
# The rewarded video the build encodes, so an installed game has a clip offline too.
install(FILES ${QM_BUILT_DATA_DIR}/ads/LightsOffReel.mp4 DESTINATION ${QM_INSTALL_GAMEDATADIR}/ads)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${QM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
