# Installs checked as a user gets them: installed to two prefixes, a DESTDIR and a moved prefix,
# each run from where it was put. The Debian package has a build of its own, for /usr, and is
# checked by scripts/test.sh (tests/package_test.sh).
quiz_tmux_test(install_prefixes install_test.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:quiz>)
