/* The yardstick for start-up: a curses program that only initialises and ends. */
#include <curses.h>

int main(void) {
  initscr();
  endwin();
  return 0;
}
