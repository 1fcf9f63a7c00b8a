# The installed game, laid out as Debian's games are: the executable in the games bin folder, the
# engine core in a private library folder, the data packages under share/games, with a desktop
# entry, an icon and a man page. The game finds its core and packages relative to its executable,
# so the layout works under any prefix (and under DESTDIR).
set(KW_GAME_NAME isodefence)
set(KW_INSTALL_BIN_DIR games)
set(KW_INSTALL_DATA_DIR share/games/${KW_GAME_NAME})
set(KW_INSTALL_LIBRARY_DIR lib/${KW_GAME_NAME})
file(RELATIVE_PATH KW_INSTALLED_DATA_FROM_BIN /${KW_INSTALL_BIN_DIR} /${KW_INSTALL_DATA_DIR})
file(RELATIVE_PATH KW_INSTALLED_LIBRARY_FROM_BIN /${KW_INSTALL_BIN_DIR} /${KW_INSTALL_LIBRARY_DIR})

# Called once the targets exist.
function(kw_install_game)
  install(PROGRAMS $<TARGET_FILE:game> DESTINATION ${KW_INSTALL_BIN_DIR} RENAME ${KW_GAME_NAME})
  # A stripping install (cpack, `cmake --install --strip`) strips the targets it installs, but the
  # executable goes in as a renamed file, so it is stripped here the way a target would be.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KW_INSTALL_BIN_DIR}/${KW_GAME_NAME}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
  install(TARGETS Engine_core LIBRARY DESTINATION ${KW_INSTALL_LIBRARY_DIR})
  install(FILES ${KW_GAME_DIR}/Data.pack ${KW_GAME_DIR}/Data01.pack DESTINATION ${KW_INSTALL_DATA_DIR})
  install(FILES ${KW_GAME_DIR}/${KW_GAME_NAME}.png DESTINATION share/icons/hicolor/128x128/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${KW_GAME_NAME}.desktop DESTINATION share/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${KW_GAME_NAME}.6 DESTINATION share/man/man6)
endfunction()

# `cpack` in the build folder makes the .deb; its run-time dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KW_GAME_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time isometric tower-defence action game")
set(CPACK_PACKAGE_DESCRIPTION "Each player steers one heroine, places traps bought with money earned in battle, and stops waves of enemies; a story mode with conversations and a tutorial, and online co-op.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "isodefence developers <maintainers@isodefence.invalid>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the OpenGL dispatch and Mesa's drivers, and the
# font the game's message boxes draw with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, fonts-ipafont-gothic")
# `man 6 isodefence` reads the page with man-db, which a minimal Debian lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "man-db")
include(CPack)
