#pragma once
// The shuffler reaches the bank through the bank layer's file operations; the names are kept
// here for the shuffler and the tests that stand in for the disk.
#include "bank/files.hpp"

namespace shuffler {

using bank::bank_files;
using bank::disk_files;
using bank::find_name;

}  // namespace shuffler
