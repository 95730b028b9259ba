# The classroom set-up over real components (sshd, tmux; HAProxy; shellinabox and Chromium),
# started by the tests themselves. They make student accounts, so they need root; a skip (77)
# is a failure under CI=true.
function(classroom_test name script)
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN})
  set_tests_properties(${name} PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 300
    # Accounts and groups are made one test at a time.
    RESOURCE_LOCK user_accounts
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endfunction()
classroom_test(classroom_add_students classroom_add_students_test.sh ${PROJECT_SOURCE_DIR}/deploy)
classroom_test(classroom_sshd classroom_sshd_test.sh $<TARGET_FILE:quiz>
               ${PROJECT_SOURCE_DIR}/deploy ${CMAKE_CURRENT_SOURCE_DIR}/classroom_bank)
classroom_test(classroom_teachers classroom_teachers_test.sh $<TARGET_FILE:quiz>
               $<TARGET_FILE:quizreport> ${PROJECT_SOURCE_DIR}/deploy
               ${CMAKE_CURRENT_SOURCE_DIR}/classroom_bank)

# Where tones go for each --sound and kind of session (no accounts needed).
quiz_tmux_test(quiz_terminal_sound_in_tmux quiz_terminal_sound_test.sh $<TARGET_FILE:quiz>
               ${CMAKE_CURRENT_SOURCE_DIR}/classroom_bank)
classroom_test(classroom_haproxy classroom_haproxy_test.sh $<TARGET_FILE:quiz>
               ${PROJECT_SOURCE_DIR}/deploy ${CMAKE_CURRENT_SOURCE_DIR}/classroom_bank)
classroom_test(classroom_browser classroom_browser_test.sh $<TARGET_FILE:quiz>
               ${PROJECT_SOURCE_DIR}/deploy ${CMAKE_CURRENT_SOURCE_DIR}/classroom_bank
               ${CMAKE_CURRENT_BINARY_DIR}/classroom_browser.png)
