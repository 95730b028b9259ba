#pragma once
// Every room of the quiz at once, for tests, fuzz targets and benchmarks that drive it from
// outside; the quiz's own files include only the rooms they use.
#include "quiz/driver.hpp"
#include "quiz/loading.hpp"
#include "quiz/questions/key_wait.hpp"
#include "quiz/questions/kinds.hpp"
#include "quiz/questions/scoring.hpp"
