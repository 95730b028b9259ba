# The real quiz in tmux: a random quiz of every choice question kind, answered as it comes up.
add_test(NAME quiz_terminal_choice_in_tmux
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/quiz_terminal_choice_test.sh $<TARGET_FILE:quiz>)
set_tests_properties(quiz_terminal_choice_in_tmux PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 300
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
