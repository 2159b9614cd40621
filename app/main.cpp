// Program entry: runs the program on the embedded data with the arguments
// after its name and turns the outcome into the exit status.
#include <string_view>
#include <vector>

#include "app/entry.h"
#include "data/embedded.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return kvm::program_main(kvm::embedded_data_files(), args);
}
