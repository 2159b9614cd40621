# kvm_add_subdirectories(): adds every direct subdirectory of the current
# source directory that has a CMakeLists.txt, in name order.
macro(kvm_add_subdirectories)
  file(GLOB _kvm_children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
       "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT _kvm_children)
  foreach(_kvm_child IN LISTS _kvm_children)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_kvm_child}/CMakeLists.txt")
      add_subdirectory("${_kvm_child}")
    endif()
  endforeach()
endmacro()
