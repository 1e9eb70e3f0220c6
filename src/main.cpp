#include <cstdio>

// Replaced by the terminal back end's wiring.
int main() {
  std::fputs("morvantic: the terminal back end is not built yet\n", stderr);
  return 1;
}
