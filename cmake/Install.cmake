# Installation as a desktop program (`cmake --install`, `make install`) and the Debian package
# (`cpack -G DEB`, `make package`): programs, menu entries, icons, AppStream metadata, manual
# pages, bash completion and examples.

include(GNUInstallDirs)

set(CORVANE_PACKAGE_NAME corvane-prog)
# The day this version was released; bump it with the project version. The manual pages, the
# AppStream release and the package's changelog take it from here.
set(CORVANE_RELEASE_DATE_RFC2822 "Thu, 17 Dec 2026 12:00:00 +0000")
set(CORVANE_PACKAGE_MAINTAINER "Corvane maintainers <maintainers@corvane.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CORVANE_HOMEPAGE "https://corvane.example/" CACHE STRING "The project's home page")
set(CORVANE_SCREENSHOT_URL "${CORVANE_HOMEPAGE}screenshot.png"
    CACHE STRING "Where the AppStream metadata finds docs/screenshot.png")
set(CORVANE_APPSTREAM_ID "example.corvane.corvane_prog"
    CACHE STRING "AppStream component id (reverse DNS of the home page)")

string(REGEX MATCH "([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+)" _date "${CORVANE_RELEASE_DATE_RFC2822}")
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months "${CMAKE_MATCH_2}" _month)
math(EXPR _month "${_month} + 1")
set(_day "${CMAKE_MATCH_1}")
string(LENGTH "${_day}" _day_length)
if(_day_length EQUAL 1)
  set(_day "0${_day}")
endif()
if(_month LESS 10)
  set(_month "0${_month}")
endif()
set(CORVANE_RELEASE_DATE "${CMAKE_MATCH_3}-${_month}-${_day}")

set(CORVANE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${CORVANE_PACKAGE_NAME})
set(CORVANE_PROGRAMS corvane_prog corvane_prog_at29c256 corvane_prog_p89c61x2)
set(CORVANE_DIST ${CMAKE_SOURCE_DIR}/dist)
set(CORVANE_GENERATED ${CMAKE_BINARY_DIR}/dist)

# The programs.
if(CORVANE_GUI)
  install(TARGETS ${CORVANE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET corvane_emu)
  install(TARGETS corvane_emu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The line server, its service unit (installed, never enabled) and its API's description.
if(TARGET corvane_line_program)
  install(TARGETS corvane_line_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CORVANE_DIST}/systemd/corvane-line.service DESTINATION lib/systemd/system)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/line-api.openapi.yaml DESTINATION ${CORVANE_DOCDIR})
endif()

# Manual pages: the programs' lists written from their tables, the version filled in, compressed
# as Debian wants them.
set(_manual_pages)
foreach(page corvane_prog corvane_prog_at29c256 corvane_prog_p89c61x2 corvane_emu corvane_line)
  set(_source ${CMAKE_SOURCE_DIR}/man/${page}.1)
  set(_listed ${CMAKE_BINARY_DIR}/lists/${page}.1)
  if(page STREQUAL "corvane_emu" OR page STREQUAL "corvane_line")
    set(_listed ${_source})
  else()
    add_custom_command(
      OUTPUT ${_listed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lists
      COMMAND corvane_lists page ${page} ${_source} ${_listed}
      DEPENDS corvane_lists ${_source}
      COMMENT "Writing the lists of the manual page ${page}(1)")
  endif()
  set(_page ${CORVANE_GENERATED}/man/${page}.1)
  add_custom_command(
    OUTPUT ${_page}.gz
    COMMAND ${CMAKE_COMMAND} -DIN=${_listed} -DOUT=${_page} -DPROJECT_VERSION=${PROJECT_VERSION}
            -DCORVANE_RELEASE_DATE=${CORVANE_RELEASE_DATE} -P ${CMAKE_SOURCE_DIR}/cmake/FillPage.cmake
    COMMAND gzip -9nf -k ${_page}
    DEPENDS ${_listed} ${CMAKE_SOURCE_DIR}/cmake/FillPage.cmake
    COMMENT "Compressing the manual page ${page}(1)")
  list(APPEND _manual_pages ${_page}.gz)
endforeach()
add_custom_target(corvane_manual_pages ALL DEPENDS ${_manual_pages})
install(FILES ${_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The bash completion, written from the tables.
set(_completion ${CORVANE_GENERATED}/completion/corvane_prog)
add_custom_command(
  OUTPUT ${_completion}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANE_GENERATED}/completion
  COMMAND corvane_lists completion ${_completion}
  DEPENDS corvane_lists
  COMMENT "Writing the bash completion")
add_custom_target(corvane_completion ALL DEPENDS ${_completion})

# Menu entries and icons, one per program.
foreach(program IN LISTS CORVANE_PROGRAMS)
  install(FILES ${CORVANE_DIST}/desktop/${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CORVANE_DIST}/icons/${program}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CORVANE_DIST}/icons/hicolor/${size}x${size}/apps/${program}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  # bash-completion loads a completion by the command's name; one script serves all three.
  install(FILES ${_completion}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

# The completion and the manual pages in the tree hold what the tables give.
add_test(NAME ListsInStepWithTheTables
         COMMAND ${CMAKE_SOURCE_DIR}/tools/check_lists.sh ${CMAKE_BINARY_DIR})
set_tests_properties(ListsInStepWithTheTables PROPERTIES LABELS unit)

# Every user text lives in a catalogue file, and every catalogue entry has its finished
# translation in translations/.
add_test(NAME TextsLiveInTheCatalogue COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_texts.py)
set_tests_properties(TextsLiveInTheCatalogue PROPERTIES LABELS unit)
# No two components of src/app or src/gui include one another, however far round, and no room of
# src/gui includes one above it.
add_test(NAME RoomsIncludeNoCircleAndNothingAbove
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_rooms.py)
set_tests_properties(RoomsIncludeNoCircleAndNothingAbove PROPERTIES LABELS unit)
if(CORVANE_GUI)
  add_test(NAME TranslationsComplete COMMAND ${CMAKE_SOURCE_DIR}/tools/translations.sh --check)
  set_tests_properties(TranslationsComplete PROPERTIES LABELS unit)
endif()

# An option added to a program shows up in its manual page and the completion too. (Nothing for
# the sanitizers to find in it.)
if(CORVANE_GUI AND NOT CORVANE_SANITIZE)
  add_test(NAME DocsCoverEveryOption
           COMMAND ${CMAKE_SOURCE_DIR}/tools/check_docs.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(DocsCoverEveryOption PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       LABELS unit)
endif()

configure_file(${CORVANE_DIST}/metainfo/corvane_prog.metainfo.xml.in
               ${CORVANE_GENERATED}/${CORVANE_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CORVANE_GENERATED}/${CORVANE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Documentation: the examples, the copyright and the changelog Debian asks for.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CORVANE_DIST}/debian/copyright
        DESTINATION ${CORVANE_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CORVANE_DOCDIR}/examples)
# The --json events' schema: data a script validates against, kept where it is found, not in the
# documentation a system may leave out.
install(FILES ${CMAKE_SOURCE_DIR}/docs/corvane-events.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/${CORVANE_PACKAGE_NAME})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVANE_PACKAGE_MAINTAINER}")
configure_file(${CORVANE_DIST}/debian/changelog.in ${CORVANE_GENERATED}/changelog @ONLY)
add_custom_command(
  OUTPUT ${CORVANE_GENERATED}/changelog.gz
  COMMAND gzip -9nf -k ${CORVANE_GENERATED}/changelog
  DEPENDS ${CORVANE_GENERATED}/changelog)
add_custom_target(corvane_changelog ALL DEPENDS ${CORVANE_GENERATED}/changelog.gz)
install(FILES ${CORVANE_GENERATED}/changelog.gz DESTINATION ${CORVANE_DOCDIR})

# The Debian package, written into the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${CORVANE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvane")
set(CPACK_PACKAGE_CONTACT "${CORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front end of the KRT520 serial device programmer")
# CPack puts the summary in front as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Desktop front end of the KRT520 serial-port device programmer, for the
8051-family microcontrollers and the EPROM, EEPROM and flash memories it
burns: load an Intel HEX or binary image into a buffer shown as a hex dump,
pick a device, and read its signature, erase, blank-check, program, verify,
read back or lock it, or run an automatic sequence. Every command also runs
without a window in batch mode, for production lines and build scripts.
.
Three programs: corvane_prog (the KRT520, 24 devices),
corvane_prog_at29c256 (with repeated verify and a fixed automatic sequence)
and corvane_prog_p89c61x2 (a Philips P89C61X2 through its own boot loader,
no programmer needed), plus corvane_emu, an emulated programmer and boot
loader on a pseudo-terminal for trying them without hardware, and
corvane_line, a line server: its stations run from an HTTP API, with
Prometheus metrics and a dashboard.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CORVANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's texts are Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
# The dashboard's chart, served by corvane_line from Debian's copy.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libjs-chart.js")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
