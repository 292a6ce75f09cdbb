# Run by CPack while it stages the Debian package (CPACK_INSTALL_SCRIPTS in
# cmake/install.cmake), so that only the package gets them: the two files
# every Debian package carries in its documentation directory, and one
# lintian override.
#   copyright            LICENSE in Debian's machine-readable format
#   changelog.Debian.gz  one entry, for the version being packaged
#   lintian override     the package is not uploaded to Debian, so its first
#                        changelog entry has no request-for-packaging bug
#                        to close
# CPack sets DESTDIR to its staging directory, which file(INSTALL) honours.
set(work "${CPACK_TOPLEVEL_DIRECTORY}/debian-docs")
file(MAKE_DIRECTORY "${work}")

# LICENSE is the MIT licence: a title, the copyright line, then the terms,
# which Debian calls the Expat licence. The copyright file gives the holder
# and the terms; each line of the terms is indented by one space and an
# empty line is written as a lone full stop.
file(READ "${CMAKE_CURRENT_LIST_DIR}/../LICENSE" license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER' before its terms")
endif()
set(holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
file(WRITE "${work}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}

Files: *
Copyright: ${holder}
License: Expat
 ${terms}
")

# The date is the packaging time, or SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
file(WRITE "${work}/changelog.Debian"
"${CPACK_PACKAGE_NAME} (${version}) unstable; urgency=medium

  * Package of ${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${date}
")
execute_process(COMMAND gzip -9 -n -c "${work}/changelog.Debian"
                OUTPUT_FILE "${work}/changelog.Debian.gz" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on the package's changelog")
endif()

file(WRITE "${work}/${CPACK_PACKAGE_NAME}"
"# Built outside Debian's archive: there is no packaging request to close.
${CPACK_PACKAGE_NAME}: initial-upload-closes-no-bugs
")

set(share "${CPACK_PACKAGING_INSTALL_PREFIX}/share")
file(INSTALL "${work}/copyright" "${work}/changelog.Debian.gz"
     DESTINATION "${share}/doc/${CPACK_PACKAGE_NAME}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${work}/${CPACK_PACKAGE_NAME}" DESTINATION "${share}/lintian/overrides"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
