# kvm_add_program(NAME DATA_DIR [DEPENDS files...])
#
# Builds the executable NAME with the five data files of DATA_DIR compiled in
# as read-only byte ranges (an assembler .incbin, so embedding takes no time
# and the bytes are used in place). DEPENDS names build-time outputs that
# produce the files, for variants built on generated fixture data.
set(KVM_EMBED_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/embed_data.S.in")

# main() is the same in every variant: compiled once.
add_library(kvm_main OBJECT "${PROJECT_SOURCE_DIR}/app/main.cpp")
target_link_libraries(kvm_main PRIVATE kvm_app)

function(kvm_add_program name data_dir)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(KVM_EMBED_DIR "${data_dir}" ABSOLUTE)
  set(asm "${CMAKE_CURRENT_BINARY_DIR}/${name}_data.S")
  configure_file("${KVM_EMBED_TEMPLATE}" "${asm}" @ONLY)
  set(files)
  foreach(f glosses.fst glosses.bin inflections.fst inflections-multi.bin english.bin)
    list(APPEND files "${KVM_EMBED_DIR}/${f}")
  endforeach()
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${files}")
  add_executable(${name} "${asm}")
  target_link_libraries(${name} PRIVATE kvm_main kvm_app)
  if(ARG_DEPENDS)
    add_custom_target(${name}_data DEPENDS ${ARG_DEPENDS})
    add_dependencies(${name} ${name}_data)
  endif()
endfunction()
