// Program entry: runs the program on the embedded data and turns the outcome
// into the exit status.
#include "app/entry.h"
#include "data/embedded.h"

int main() { return kvm::program_main(kvm::embedded_data_files()); }
