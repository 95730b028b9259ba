#pragma once
// The quiz's operations for tests, fuzz targets and benchmarks that drive it from outside; the
// quiz's own files include only what they use.
#include "quiz/driver.hpp"
#include "quiz/loading.hpp"
#include "quiz/questions/key_wait.hpp"
#include "quiz/questions/kinds.hpp"
#include "quiz/questions/scoring.hpp"
#include "quiz/questions/typed.hpp"
#include "quiz/session.hpp"
#include "quiz/text.hpp"
