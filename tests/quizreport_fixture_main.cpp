// Writes the small class of records into a folder, for the tests that run quizreport itself.
#include <iostream>

#include "quizreport_fixture.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quizreport_fixture FOLDER\n";
    return 2;
  }
  for (const auto& path : quizreport_test::write_class(argv[1])) std::cout << path << "\n";
  return 0;
}
