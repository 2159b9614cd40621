// The precompiled GoogleTest headers are built with this empty source; every
// test reuses them (tests/CMakeLists.txt, kvm_use_test_pch).
