// The program entry: loads the lexicon, puts the terminal into the state the
// interface needs (raw mode, alternate screen with mouse capture, the
// toolkit's terminal object), reads the layout file, runs the main loop and
// restores the terminal in reverse order; the outcome becomes the error
// report and the exit status.
#pragma once

#include <span>
#include <string_view>

#include "core/morphology.h"
#include "data/embedded.h"
#include "index/english_index.h"
#include "util/error.h"

namespace kvm {

// Start-up, main loop and shutdown over `files`. Lexicon errors return before
// the terminal is touched.
Status run_program(const DataFiles& files);

// Runs the program for the arguments after its name. Without any, the
// full-screen program: on error it prints the report to standard error, and
// returns the exit status, 0 after a normal quit, 1 after an error. With
// arguments, command-line use (app/cli.h), whose statuses differ.
int program_main(const DataFiles& files, std::span<const std::string_view> args = {});

}  // namespace kvm
