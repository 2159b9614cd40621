# Installation and the Debian package. `cmake --install BUILD --prefix P`
# puts the program in P/bin, its manual page in P/share/man/man1, the shell
# completions where bash, zsh and fish look for them under P/share, and the
# copyright, the data's sources and the changelog in P/share/doc/kvorrimelatuna;
# `cpack -G DEB` in the build directory packages the same files under /usr
# (the DEB generator's prefix). The `package` preset (scripts/package.sh)
# builds what the package should hold: Debian's flags, a reproducible build.
include(GNUInstallDirs)
find_program(KVM_GZIP gzip REQUIRED)

configure_file("${PROJECT_SOURCE_DIR}/doc/kvorrimelatuna.1.in"
               "${PROJECT_BINARY_DIR}/kvorrimelatuna.1" @ONLY)

# The manual page and the changelog, gzipped as Debian keeps them: the best
# compression, and neither name nor time in the header.
set(_kvm_gzipped)
foreach(_kvm_doc "${PROJECT_BINARY_DIR}/kvorrimelatuna.1" "${PROJECT_SOURCE_DIR}/doc/changelog")
  get_filename_component(_kvm_name "${_kvm_doc}" NAME)
  set(_kvm_out "${PROJECT_BINARY_DIR}/gz/${_kvm_name}.gz")
  add_custom_command(
    OUTPUT "${_kvm_out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/gz"
    COMMAND "${KVM_GZIP}" -9n -c "${_kvm_doc}" > "${_kvm_out}"
    DEPENDS "${_kvm_doc}"
    COMMENT "Compressing ${_kvm_name}")
  list(APPEND _kvm_gzipped "${_kvm_out}")
endforeach()
add_custom_target(kvm_gzipped_docs ALL DEPENDS ${_kvm_gzipped})

install(TARGETS kvorrimelatuna RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# What `strip` leaves of the build (the compiler's .comment) is dropped from
# a stripped install, as Debian's own packages do.
string(CONFIGURE [[
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(
      COMMAND "@CMAKE_OBJCOPY@" --remove-section=.comment --remove-section=.note
              "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@/kvorrimelatuna"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
]] _kvm_strip_more @ONLY)
install(CODE "${_kvm_strip_more}")
install(FILES "${PROJECT_BINARY_DIR}/gz/kvorrimelatuna.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
# Debian's copyright file (machine-readable) states every licence, so the
# documents are not installed again beside it; the program shows them.
install(FILES "${PROJECT_SOURCE_DIR}/doc/copyright" "${PROJECT_SOURCE_DIR}/data/sources.txt"
              "${PROJECT_BINARY_DIR}/gz/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/doc/completion/kvorrimelatuna.bash"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME kvorrimelatuna)
install(FILES "${PROJECT_SOURCE_DIR}/doc/completion/_kvorrimelatuna"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions")
install(FILES "${PROJECT_SOURCE_DIR}/doc/completion/kvorrimelatuna.fish"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d")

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
# Run by cpack: the archives' times come from the last commit unless
# SOURCE_DATE_EPOCH says otherwise, so that the same commit packs the same
# bytes.
set(KVM_PACKAGE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake.in"
               "${PROJECT_BINARY_DIR}/cpack_project.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/cpack_project.cmake")
# `cpack --config CPackSourceConfig.cmake` (the package_source target) packs
# the sources, without build trees or the repository.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "^${PROJECT_SOURCE_DIR}/build[^/]*/"
    "/\\.cache/" "/compile_commands\\.json$")
include(CPack)
