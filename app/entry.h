// The program entry: start-up in its fixed order, the main loop, shutdown in
// reverse order, and the mapping of the outcome to the error report and the
// exit status.
#pragma once

#include "data/embedded.h"
#include "util/error.h"

namespace kvm {

// Runs the program over `files`; prints the error report on failure.
// Returns the exit status (0 on a normal quit, 1 after an error).
int program_main(const DataFiles& files);

}  // namespace kvm
