# The Debian package (scripts/package): the files every target installs, plus
# the system's settings, the line service, man pages, changelog and copyright.
# Built with the release preset and CMAKE_INSTALL_PREFIX=/usr.

set(QUORVANT_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(QUORVANT_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quorvant)
# Debian 12 keeps system units in /lib/systemd/system.
set(QUORVANT_UNITDIR /lib/systemd/system CACHE PATH "Where the systemd units are installed")

# quorvant-db and the schema: their folders are left to their own changes.
# quorvant-db carries the SQL files it runs; the copies here are for reference.
install(TARGETS quorvant-db RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quorvant_schema_routines LIBRARY DESTINATION ${QUORVANT_INSTALL_PRIVATE_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/schema/ DESTINATION ${QUORVANT_INSTALL_DATADIR}/schema
  FILES_MATCHING PATTERN "*.sql")
install(FILES ${CMAKE_SOURCE_DIR}/schema/demo-tagmap.txt ${CMAKE_SOURCE_DIR}/schema/demo-label-job.ini
  DESTINATION ${QUORVANT_INSTALL_DATADIR})

# The system's settings and a line instance, both conffiles (packaging/conffiles).
install(FILES ${QUORVANT_PACKAGING_DIR}/quorvant.ini DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/quorvant)
install(FILES ${QUORVANT_PACKAGING_DIR}/demo.conf DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/quorvant/lines)
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/quorvant/devices)
install(FILES ${QUORVANT_PACKAGING_DIR}/quorvant-line@.service DESTINATION ${QUORVANT_UNITDIR})
install(FILES ${QUORVANT_PACKAGING_DIR}/copyright DESTINATION ${QUORVANT_DOCDIR})
install(FILES ${QUORVANT_PACKAGING_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME quorvant)

find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  # gzip -n: no name or time in the header, so the same changelog packs the same.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP_PROGRAM} -9nc ${QUORVANT_PACKAGING_DIR}/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
    DEPENDS ${QUORVANT_PACKAGING_DIR}/changelog VERBATIM)
  set(package_docs ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${QUORVANT_DOCDIR})

  # One man page per tool, written in packaging/man/; the version and the
  # date of the newest changelog entry go in, so that a build is repeatable.
  file(STRINGS ${QUORVANT_PACKAGING_DIR}/changelog changelog_trailers REGEX "^ -- ")
  list(GET changelog_trailers 0 newest)
  string(REGEX REPLACE "^.*  [A-Za-z]+, ([0-9]+) ([A-Za-z]+) ([0-9]+) .*$" "\\1 \\2 \\3" QUORVANT_MAN_DATE "${newest}")
  set(man_pages)
  file(GLOB man_sources CONFIGURE_DEPENDS ${QUORVANT_PACKAGING_DIR}/man/*.1.in)
  foreach(source ${man_sources})
    get_filename_component(page_name ${source} NAME_WLE)
    set(page ${CMAKE_BINARY_DIR}/packaging/man/${page_name})
    configure_file(${source} ${page} @ONLY)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${GZIP_PROGRAM} -9nc ${page} > ${page}.gz
      DEPENDS ${page} VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  add_custom_target(quorvant_package_docs ALL DEPENDS ${package_docs} ${man_pages})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvant developers <dev@quorvant.invalid>")
set(CPACK_PACKAGE_VENDOR "Quorvant")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "automated packing line plug-in of the Quorvant plant system")
set(CPACK_PACKAGE_DESCRIPTION
  "Drives one automated meat-packing line: per box it takes the pre-label bar\n"
  "code and the weight, checks them against the plant's database, records the\n"
  "box, prints its label and answers the equipment. Contains the plug-in, the\n"
  "PLC tag client, the command-line tools, the database schema with a demo\n"
  "plant and the systemd service that runs a line.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvant.invalid/")
# The libraries the binaries link come from dpkg-shlibdeps; the Qt SQL drivers
# are loaded at run time and adduser runs in postinst.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, init-system-helpers (>= 1.50), libqt6sql6-sqlite, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-15")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${QUORVANT_PACKAGING_DIR}/conffiles ${QUORVANT_PACKAGING_DIR}/postinst
  ${QUORVANT_PACKAGING_DIR}/prerm ${QUORVANT_PACKAGING_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
