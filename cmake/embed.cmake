# kvm_add_program(NAME DATA_DIR [DEPENDS files...])
#
# Builds the executable NAME with the data files of DATA_DIR compiled in as
# read-only byte ranges (an assembler .incbin, so embedding takes no time
# and the bytes are used in place). DEPENDS names build-time outputs that
# produce the files, for variants built on generated fixture data.
#
# The four files glosses.fst, glosses.bin, inflections.fst and
# inflections-multi.bin are required; english.bin and inflections-tags.bin
# are embedded when the lexicon has them: for generated data, when DEPENDS
# names them; otherwise, when DATA_DIR holds them at configure time (adding
# or removing one there makes the next build configure again).
set(KVM_EMBED_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/embed_data.S.in")
set(KVM_REQUIRED_DATA_FILES glosses.fst glosses.bin inflections.fst inflections-multi.bin)

# main() is the same in every variant: compiled once.
add_library(kvm_main OBJECT "${PROJECT_SOURCE_DIR}/app/main.cpp")
target_link_libraries(kvm_main PRIVATE kvm_app)

function(kvm_add_program name data_dir)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(KVM_EMBED_DIR "${data_dir}" ABSOLUTE)
  set(files)
  foreach(f ${KVM_REQUIRED_DATA_FILES})
    list(APPEND files "${KVM_EMBED_DIR}/${f}")
  endforeach()
  if(NOT ARG_DEPENDS AND IS_DIRECTORY "${KVM_EMBED_DIR}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KVM_EMBED_DIR}")
  endif()
  foreach(pair "english.bin;KVM_EMBED_ENGLISH" "inflections-tags.bin;KVM_EMBED_TAGS")
    list(GET pair 0 f)
    list(GET pair 1 var)
    set(path "${KVM_EMBED_DIR}/${f}")
    if(ARG_DEPENDS)
      list(FIND ARG_DEPENDS "${path}" at)
      if(at EQUAL -1)
        set(present FALSE)
      else()
        set(present TRUE)
      endif()
    elseif(EXISTS "${path}")
      set(present TRUE)
    else()
      set(present FALSE)
    endif()
    if(present)
      set(${var} "  .incbin \"${path}\"")
      list(APPEND files "${path}")
    else()
      set(${var} "")
    endif()
  endforeach()
  set(asm "${CMAKE_CURRENT_BINARY_DIR}/${name}_data.S")
  configure_file("${KVM_EMBED_TEMPLATE}" "${asm}" @ONLY)
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${files}")
  add_executable(${name} "${asm}")
  target_link_libraries(${name} PRIVATE kvm_main kvm_app)
  if(ARG_DEPENDS)
    add_custom_target(${name}_data DEPENDS ${ARG_DEPENDS})
    add_dependencies(${name} ${name}_data)
  endif()
endfunction()
