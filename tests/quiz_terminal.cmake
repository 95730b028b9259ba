# The real quiz program, driven in tmux: screens, keys, a small window, signals, terminal modes.
add_test(NAME quiz_terminal_in_tmux
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/quiz_terminal_test.sh $<TARGET_FILE:quiz>
                 ${PROJECT_SOURCE_DIR}/data)
set_tests_properties(quiz_terminal_in_tmux PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 300
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
