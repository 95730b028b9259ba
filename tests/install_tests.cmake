# Installs and the Debian package, checked as a user gets them: installed to two prefixes and
# a DESTDIR, the package unpacked into a scratch root, each run from where it was put.
quiz_tmux_test(install_prefixes install_test.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:quiz>)
find_program(QUIZ_DPKG_DEB dpkg-deb)
if(QUIZ_DPKG_DEB)
  add_test(NAME debian_package
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${CMAKE_BINARY_DIR}
                   ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/LICENSE)
  set_tests_properties(debian_package PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
