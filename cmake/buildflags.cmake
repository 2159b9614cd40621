# KVM_DEB_BUILDFLAGS: the flags of a Debian package build. The compiler and
# linker flags come from dpkg-buildflags with every hardening feature on
# (FORTIFY_SOURCE, the stack protector, relro and BIND_NOW among them), and
# the source and build directories are mapped to "." in debug information
# and __FILE__, so that builds of one commit in different directories give
# the same bytes (the GNU build-id is a hash over them).
if(NOT KVM_DEB_BUILDFLAGS)
  return()
endif()
find_program(KVM_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(kvm_dpkg_buildflag out name)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            "${KVM_DPKG_BUILDFLAGS}" --get ${name}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

kvm_dpkg_buildflag(_kvm_cppflags CPPFLAGS)
kvm_dpkg_buildflag(_kvm_cflags CFLAGS)
kvm_dpkg_buildflag(_kvm_cxxflags CXXFLAGS)
kvm_dpkg_buildflag(_kvm_asflags ASFLAGS)
kvm_dpkg_buildflag(_kvm_ldflags LDFLAGS)
# The build directory's map comes last, so that it wins for a build
# directory inside the source tree.
set(_kvm_maps "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
string(APPEND CMAKE_C_FLAGS " ${_kvm_cppflags} ${_kvm_cflags} ${_kvm_maps}")
string(APPEND CMAKE_CXX_FLAGS " ${_kvm_cppflags} ${_kvm_cxxflags} ${_kvm_maps}")
string(APPEND CMAKE_ASM_FLAGS " ${_kvm_asflags} ${_kvm_maps}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${_kvm_ldflags}")
# The `package` preset runs no compiler launcher: ccache's base_dir turns
# the source paths into paths relative to the build directory, which no map
# can take back to ".".
