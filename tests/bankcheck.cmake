# vim's quickfix list reads bankcheck's report.
add_test(NAME bankcheck_vim_quickfix
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/bankcheck_quickfix_test.sh
                 $<TARGET_FILE:bankcheck>)
set_tests_properties(bankcheck_vim_quickfix PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
