#include <filesystem>

#include "quiz/operations.hpp"

// Wired to the real terminal once the terminal backend lands.
int main() {
  return 0;
}
