# Installation and the Debian package. `cmake --install BUILD --prefix P`
# puts the program in P/bin, its manual page in P/share/man/man1 and the
# licence documents in P/share/doc/kvorrimelatuna; `cpack -G DEB` in the
# build directory packages the same files under /usr (the DEB generator's
# prefix).
include(GNUInstallDirs)

configure_file("${PROJECT_SOURCE_DIR}/doc/kvorrimelatuna.1.in"
               "${PROJECT_BINARY_DIR}/kvorrimelatuna.1" @ONLY)

install(TARGETS kvorrimelatuna RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_BINARY_DIR}/kvorrimelatuna.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
# Debian looks for a package's licence in its doc directory under the name
# "copyright"; the same text is kept under its own name for everyone else.
install(FILES "${PROJECT_SOURCE_DIR}/data/license.txt" "${PROJECT_SOURCE_DIR}/data/sources.txt"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/data/license.txt" RENAME copyright
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(KVM_PACKAGE_MAINTAINER
    "Kvorrimelatuna maintainers <maintainers@users.noreply.c-seed-c4059606.example>"
    CACHE STRING "Maintainer field of the Debian package")

# Values reach CPackConfig.cmake as written (the regular expressions below).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvorrimelatuna)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "the Kvorrimelatuna authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Finnish-English dictionary for the terminal")
# The long description keeps its line breaks: the control file wants lines
# of terminal width.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Type a Finnish word or any inflected form of it and see the matching"
  "headwords, the inflected forms with their base words, and the English"
  "glosses of the selected word, in a full-screen terminal interface driven"
  "by keyboard and mouse. Words can also be looked up from scripts, editors"
  "and pipes, as text or as JSON Lines."
  ""
  "The lexicon, derived from English Wiktionary through WikDict, with an"
  "index of inflected forms generated with Voikko, is compiled into the"
  "program; it uses no network.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KVM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# `cpack --config CPackSourceConfig.cmake` (the package_source target) packs
# the sources, without build trees or the repository.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "^${PROJECT_SOURCE_DIR}/build[^/]*/"
    "/\\.cache/" "/compile_commands\\.json$")
include(CPack)
