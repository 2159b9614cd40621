// The program entry: loads the lexicon, puts the terminal into the state the
// interface needs (raw mode, alternate screen with mouse capture, the
// toolkit's terminal object), reads the layout file, runs the main loop and
// restores the terminal in reverse order; the outcome becomes the error
// report and the exit status.
#pragma once

#include "data/embedded.h"
#include "util/error.h"

namespace kvm {

// Start-up, main loop and shutdown over `files`. Lexicon errors return before
// the terminal is touched.
Status run_program(const DataFiles& files);

// Runs the program; on error prints the report to standard error. Returns the
// exit status: 0 after a normal quit, 1 after an error.
int program_main(const DataFiles& files);

}  // namespace kvm
