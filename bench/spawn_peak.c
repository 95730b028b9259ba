/* Runs a program and writes its peak resident memory (KiB) to the file named by PEAK_FILE.
 * Starting it from this small process keeps the peak honest: a child forked from a large one
 * (python) counts the parent's pages until it execs. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) return 2;
  const char* name = getenv("PEAK_FILE");
  FILE* out = name != NULL ? fopen(name, "w") : NULL;
  if (out != NULL) {
    fprintf(out, "%ld\n", usage.ru_maxrss);
    fclose(out);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
