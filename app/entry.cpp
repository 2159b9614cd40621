#include "app/entry.h"

#include <cstdio>

namespace kvm {

int program_main(const DataFiles& files) {
  (void)files;
  std::fputs("kvorrimelatuna: the interface is not built yet\n", stdout);
  return 0;
}

}  // namespace kvm
