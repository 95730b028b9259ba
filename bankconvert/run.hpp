#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace bankconvert {

// The program: arguments without the program name. Exit status 0 done, 1 a question or the
// bank had an error (nothing written on import), 2 wrong arguments or nothing could be done.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bankconvert
