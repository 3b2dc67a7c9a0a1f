# Where the game goes when installed (`cmake --install`), and the Debian package
# CPack makes from that (scripts/package). Everything the game reads at run time
# is built into the executable or comes from other packages (fonts, espeak-ng's
# data), so it installs no data folder of its own.

# The name the desktop, the menu and software centres know the game by.
set(ALIBI_APP_ID "org.example.Alibi")
set(ALIBI_HOMEPAGE "https://alibi.example.org" CACHE STRING "The game's home page; its screenshots are under /screenshots")
set(ALIBI_MAINTAINER "Alibi maintainers <maintainers@alibi.example.org>" CACHE STRING "Maintainer of the Debian package")
set(ALIBI_SUMMARY "Catch the liar in one-finger interrogations")
# Sizes of the menu icon, in pixels.
set(ALIBI_ICON_SIZES 16 22 24 32 48 64 128 256 512)

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/app/version.hpp.in ${CMAKE_CURRENT_BINARY_DIR}/generated/app/version.hpp
               @ONLY)
target_include_directories(alibi_app PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)

# Debian changelogs date their entries the way mail does.
execute_process(COMMAND date -u -R -d "${ALIBI_RELEASE_DATE}" OUTPUT_VARIABLE ALIBI_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(dist ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(packaging/alibi.desktop.in ${dist}/${ALIBI_APP_ID}.desktop @ONLY)
configure_file(packaging/alibi.metainfo.xml.in ${dist}/${ALIBI_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/alibi.6.in ${dist}/alibi.6 @ONLY)
configure_file(packaging/changelog.in ${dist}/changelog @ONLY)

# The icons are painted by the game's own painter, one PNG per size.
add_executable(alibi_paint_icons packaging/paint_icons.cpp)
target_link_libraries(alibi_paint_icons PRIVATE alibi_content alibi_draw)
alibi_warnings(alibi_paint_icons)
set(icon_files "")
foreach(size IN LISTS ALIBI_ICON_SIZES)
  list(APPEND icon_files ${dist}/icons/hicolor/${size}x${size}/apps/${ALIBI_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND alibi_paint_icons ${dist}/icons/hicolor ${ALIBI_APP_ID} ${ALIBI_ICON_SIZES}
  DEPENDS alibi_paint_icons
  COMMENT "Painting the menu icons")
# Debian keeps manual pages and changelogs compressed, without a time stamp inside.
add_custom_command(
  OUTPUT ${dist}/alibi.6.gz ${dist}/changelog.gz
  COMMAND gzip -9nkf ${dist}/alibi.6 ${dist}/changelog
  # gzip gives its output the input's time, which would leave it looking out of date.
  COMMAND ${CMAKE_COMMAND} -E touch ${dist}/alibi.6.gz ${dist}/changelog.gz
  DEPENDS ${dist}/alibi.6 ${dist}/changelog)
add_custom_target(alibi_install_files ALL DEPENDS ${icon_files} ${dist}/alibi.6.gz ${dist}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
install(TARGETS alibi RUNTIME DESTINATION games)
install(FILES ${dist}/${ALIBI_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${dist}/${ALIBI_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${dist}/icons/hicolor DESTINATION share/icons)
install(FILES ${dist}/alibi.6.gz DESTINATION share/man/man6)
install(FILES ${dist}/changelog.gz packaging/copyright DESTINATION share/doc/alibi)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME alibi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Alibi developers")
set(CPACK_PACKAGE_CONTACT "${ALIBI_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger detective game")
set(CPACK_PACKAGE_DESCRIPTION
    "Each level is a crime scene: a story, a camera tour and a magnifier to drag
over the scene to find the clues. Then three persons are questioned in front
of a lie detector, with spoken questions and answers. A liar can be let go or
made to confess, and in the end one of the three is accused. A right verdict
pays a reward that buys the next tools of the trade.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ALIBI_HOMEPAGE}")
# The libraries it links come from dpkg-shlibdeps; these are read or loaded at run time:
# SDL2 and espeak-ng (opened when first needed), the speech data, the font, and OpenGL
# (through libepoxy).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "${ALIBI_SDL2_PACKAGE}, ${ALIBI_ESPEAK_NG_PACKAGE}, espeak-ng-data, fonts-dejavu-core, libgl1")
# SDL's message boxes (what the game says when it cannot start or save) need the X server's
# core fonts, or zenity under Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base | zenity")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
