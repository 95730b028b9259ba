# The real shuffle driven in tmux on copies of the shipped bank.
add_test(NAME shuffle_in_tmux
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/shuffle_terminal_test.sh $<TARGET_FILE:shuffle>
                 ${PROJECT_SOURCE_DIR}/data)
set_tests_properties(shuffle_in_tmux PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 300
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
