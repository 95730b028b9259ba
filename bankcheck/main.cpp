/*
 * Passes the arguments after the program name to bankcheck::run and exits with its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "bankcheck/check.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return bankcheck::run(args, std::cout, std::cerr);
}
