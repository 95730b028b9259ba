#pragma once
// What a key wait and a question hand back to the quiz loop: control returns, it never jumps.
#include <string>
#include <vector>

#include "console/text.hpp"

namespace quiz {

// Keys that act during every question and leave it.
enum class global_action {
  none,
  title,    // ESC: the title screen; the question is abandoned
  menu,     // M: the menu with the score; the question is abandoned
  restart,  // < or >: the question again from its header, in the new background colour
};

// The end of a key wait: the key, or the global action that leaves the question.
struct key_result {
  std::string key;
  global_action action = global_action::none;
  bool leaves() const { return action != global_action::none; }
};

// How a question ended.
enum class outcome_kind {
  answered,    // answered with points
  no_points,   // answered wrong to the end, revealed or given up: counted without points
  shown_only,  // counted without being asked: nothing goes to the maximum
  not_asked,   // not counted: not a kind this program asks, or a record it refuses
  left,        // a global key left the question (see action)
};

// Why a question was not asked.
enum class refusal {
  none,
  empty_slot,          // no question in the slot: nothing is shown, not even the separator
  unknown_type,        // ">This data requires a later version quiz program"
  list_too_short,      // fewer than three list items
  no_place_for_blank,  // a passage with no run of words to cut out
  damaged_record,      // a record that could not be answered; `damage` says why
};

// What a typed question left on the screen once its passage was laid out, for those who check a
// bank by asking its questions.
struct shown_passage {
  std::vector<std::string> lines;  // 78 bytes each, the blank's underscores in one of them
  std::string answer;              // the bytes cut out for the blank; empty when none was
};

struct outcome {
  outcome_kind kind = outcome_kind::not_asked;
  console::number points = 0;  // earned by this question
  int attempts = 0;            // the attempt that ended it; 0 when nothing was asked
  bool given_up = false;       // a typed question ended by "give up"
  // A typed question closes with its own pause and leaves the question label as it is.
  bool typed = false;
  global_action action = global_action::none;  // for left
  refusal why = refusal::none;                 // for not_asked
  std::string damage;                          // for damaged_record
  shown_passage passage;                       // of a typed question, once laid out

  bool counted() const {
    return kind == outcome_kind::answered || kind == outcome_kind::no_points ||
           kind == outcome_kind::shown_only;
  }
  // Adds to the maximum the full value of a question the student had a chance at.
  bool asked() const { return kind == outcome_kind::answered || kind == outcome_kind::no_points; }

  static outcome left_by(global_action a) {
    outcome o;
    o.kind = outcome_kind::left;
    o.action = a;
    return o;
  }
  static outcome refused(refusal why, std::string damage = {}) {
    outcome o;
    o.kind = outcome_kind::not_asked;
    o.why = why;
    o.damage = std::move(damage);
    return o;
  }
  static outcome shown() {
    outcome o;
    o.kind = outcome_kind::shown_only;
    return o;
  }
  static outcome scored(console::number points, int attempts) {
    outcome o;
    o.kind = outcome_kind::answered;
    o.points = points;
    o.attempts = attempts;
    return o;
  }
  static outcome without_points(int attempts) {
    outcome o;
    o.kind = outcome_kind::no_points;
    o.attempts = attempts;
    return o;
  }
};

}  // namespace quiz
