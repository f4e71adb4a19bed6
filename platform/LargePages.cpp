#include "LargePages.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace plat {

void PreferLargePages(char** argv) {
  if (std::getenv("GLIBC_TUNABLES")) return;
  std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(thp, modes);
  // "always" gives them without asking, "never" not at all.
  if (modes.find("[madvise]") == std::string::npos) return;
  setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
  execv("/proc/self/exe", argv);
  // Not started again: the usual pages serve.
}

}  // namespace plat
