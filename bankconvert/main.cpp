/*
 * Hands the arguments, without the program's name, to run and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "bankconvert/run.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return bankconvert::run(args, std::cout, std::cerr);
}
