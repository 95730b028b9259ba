/* The yardstick for start-up: a curses program that only initialises, draws nothing and ends. */
#include <curses.h>

int main(void) {
  initscr();
  start_color();
  refresh();
  endwin();
  return 0;
}
