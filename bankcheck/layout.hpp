#pragma once
// The checks made on a question file's bytes and items as an author's editor wrote them, before
// either program interprets a record: line ends, a byte-order mark, character encodings, bytes
// the screen acts on, and records whose item count an unquoted comma has shifted.
#include <string>

#include "bank/bank.hpp"
#include "bankcheck/bank_view.hpp"

namespace bankcheck {

// Reads the file's items as both programs' reader does, keeps where each stands in
// b.layouts[name] and adds the layout's findings. The records are those the author meant:
// after a broken record the reading starts again at the next item that is a question type.
void check_layout(bank_view& b, const std::string& name, const std::string& bytes);

// The bytes of one item that the screen would act on or that are in another encoding.
void check_item_bytes(bank_view& b, const std::string& name, int slot, int item,
                      const std::string& what, const std::string& text);

}  // namespace bankcheck
