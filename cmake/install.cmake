# What `cmake --install` puts under the prefix besides the program, and the
# Debian package that CPack makes of it (`cpack -G DEB` in the build tree).

# Debian keeps manual pages compressed; man reads either form.
find_program(LUMIGRAF_GZIP gzip)
if(LUMIGRAF_GZIP)
  set(lumigraf_man ${PROJECT_BINARY_DIR}/lumigraf.1.gz)
  add_custom_command(OUTPUT ${lumigraf_man}
    COMMAND ${LUMIGRAF_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/man/lumigraf.1 > ${lumigraf_man}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/lumigraf.1 VERBATIM)
  add_custom_target(lumigraf_man ALL DEPENDS ${lumigraf_man})
else()
  set(lumigraf_man ${PROJECT_SOURCE_DIR}/man/lumigraf.1)
endif()
install(FILES ${lumigraf_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/lumigraf.bash RENAME lumigraf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/screenshot.png docs/grid.png docs/design.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples USE_SOURCE_PERMISSIONS
        PATTERN million.dat EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumigraf)
set(CPACK_PACKAGE_VENDOR "The lumigraf developers")
set(CPACK_PACKAGE_CONTACT "The lumigraf developers <lumigraf@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive plotting of columns of numbers for X")
# CPack puts the summary above this text and indents it as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "lumigraf reads columns of numbers, as ASCII text or binary doubles, from
files and standard input and shows pairs of columns as plots in an X
window. Zoom with a rubber-band box, read values off the plots with the
mouse, and save the view as an XPM image. It is made for simulation
output with tens of millions of rows.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared libraries the program links, as dpkg-shlibdeps finds them with
# their versions; without dpkg-shlibdeps the same packages are named plainly.
find_program(LUMIGRAF_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LUMIGRAF_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libgcc-s1, libstdc++6, libx11-6, libx11-xcb1, libxcb1, libxaw7, libxmu6, libxpm4, libxt6")
endif()
# The X server needs the font "fixed", which xfonts-base provides.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xfonts-base)
# The package's copyright file, changelog and lintian override.
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_docs.cmake)
include(CPack)
