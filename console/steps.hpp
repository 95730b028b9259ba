#pragma once
// The one loop both programs run their named steps in. Each step does its work and names the
// step that follows, so control never nests and a run of any length uses constant stack.
#include "console/error.hpp"

namespace console {

// Runs steps from `from` until `finished` comes or stop_when is true for the step about to
// run, and returns that step. A failing operation goes to on_failure(step it failed in,
// error), which names the step to go on with.
template <class step, class run_one, class stop_rule, class failure_rule>
step run_named_steps(step from, step finished, run_one&& run, stop_rule&& stop_when,
                     failure_rule&& on_failure) {
  step st = from;
  while (st != finished && !stop_when(st)) {
    try {
      st = run(st);
    } catch (const program_error& e) {
      st = on_failure(st, e);
    }
  }
  return st;
}

}  // namespace console
