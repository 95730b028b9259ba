# The real terminal backend, driven in tmux: glyphs, decoded keys, terminal modes given back.
add_executable(terminal_demo ${CMAKE_CURRENT_LIST_DIR}/terminal_demo.cpp)
target_link_libraries(terminal_demo PRIVATE console_terminal)

add_test(NAME terminal_demo_in_tmux
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/terminal_demo_test.sh $<TARGET_FILE:terminal_demo>)
set_tests_properties(terminal_demo_in_tmux PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 300
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
