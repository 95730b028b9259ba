/* The start-up benchmark: the quiz against a minimal ncurses program, each on a pseudo-terminal
 * of 80x25 of its own, started from this small process (no interpreter's pages or start-up in
 * the way), pinned with it to one processor, run by turns.
 *
 *   startup QUIZ MINIMAL SAMPLE_BANK [cpu [runs]]     (defaults: cpu 0, 41 runs)
 *
 * The quiz runs in a generated bank of 250 question files (25 topics of 10, every file a copy of
 * SAMPLE_BANK/TALVOQ1.1); its time runs from the fork to the moment the last byte of its title
 * frame is read (the frame's length is learnt from a first run that is not counted). The
 * yardstick's time runs from the fork to its exit, reaped. Peak memory is each child's maximum
 * resident set. Prints the medians of each and of the per-pair ratios. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

static void die(const char* what) {
  perror(what);
  exit(1);
}

static pid_t start(const char* program, const char* folder, int* master) {
  struct winsize size = {25, 80, 0, 0};
  const pid_t pid = forkpty(master, NULL, NULL, &size);
  if (pid < 0) die("forkpty");
  if (pid == 0) {
    if (chdir(folder) != 0) _exit(126);
    char* argv[] = {(char*)program, NULL};
    char* env[] = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "SDL_AUDIODRIVER=dummy",
                   "PATH=/usr/bin:/bin", NULL};
    execve(program, argv, env);
    _exit(127);
  }
  return pid;
}

/* Reads until `want` bytes came (0: until the end), or nothing came for `quiet_ms`; returns the
 * bytes read. */
static long read_from(int master, long want, int quiet_ms) {
  static char buffer[1 << 16];
  long got = 0;
  while (want == 0 || got < want) {
    struct pollfd in = {master, POLLIN, 0};
    const int ready = poll(&in, 1, quiet_ms);
    if (ready == 0) break;
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break; /* EIO: every slave end closed */
    got += n;
  }
  return got;
}

static long reap(pid_t pid) {
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) die("wait4");
  return usage.ru_maxrss;
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* v, int n) {
  qsort(v, (size_t)n, sizeof *v, by_value);
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

static void make_bank(const char* folder, const char* sample_bank) {
  char path[4096];
  snprintf(path, sizeof path, "%s/TALVOQ1.1", sample_bank);
  FILE* in = fopen(path, "rb");
  if (in == NULL) die(path);
  static char sample[1 << 20];
  const size_t length = fread(sample, 1, sizeof sample, in);
  fclose(in);
  snprintf(path, sizeof path, "%s/TALVO.LST", folder);
  FILE* index = fopen(path, "wb");
  if (index == NULL) die(path);
  fprintf(index, "%-60.60s%-3.3s%-1.1s", "Generated bank of 250 question files", "25", "");
  for (int topic = 1; topic <= 25; ++topic) {
    char title[64], number[8];
    snprintf(title, sizeof title, "Topic %d", topic);
    snprintf(number, sizeof number, "%d", topic);
    fprintf(index, "%-60.60s%-3.3s%-1.1s", title, number, "0"); /* "0": ten files */
    for (int part = 1; part <= 10; ++part) {
      snprintf(path, sizeof path, "%s/TALVOQ%d.%d", folder, topic, part);
      FILE* out = fopen(path, "wb");
      if (out == NULL || fwrite(sample, 1, length, out) != length) die(path);
      fclose(out);
    }
  }
  fclose(index);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: startup QUIZ MINIMAL SAMPLE_BANK [cpu [runs]]\n");
    return 2;
  }
  const char *quiz = argv[1], *minimal = argv[2];
  const int cpu = argc > 4 ? atoi(argv[4]) : 0;
  int runs = argc > 5 ? atoi(argv[5]) : 41;
  if (runs < 1 || runs > 1000) runs = 41;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) die("sched_setaffinity");

  char folder[] = "/tmp/startup-bank-XXXXXX";
  if (mkdtemp(folder) == NULL) die("mkdtemp");
  make_bank(folder, argv[3]);

  /* The title frame's length, from a run that is not counted. */
  int master;
  pid_t pid = start(quiz, folder, &master);
  const long frame = read_from(master, 0, 500);
  kill(pid, SIGKILL);
  reap(pid);
  close(master);
  if (frame <= 0) {
    fprintf(stderr, "startup: the quiz showed nothing\n");
    return 1;
  }

  double *quiz_ms = calloc((size_t)runs, sizeof(double)),
         *minimal_ms = calloc((size_t)runs, sizeof(double)),
         *ratio = calloc((size_t)runs, sizeof(double)),
         *quiz_kib = calloc((size_t)runs, sizeof(double)),
         *minimal_kib = calloc((size_t)runs, sizeof(double)),
         *memory_ratio = calloc((size_t)runs, sizeof(double));
  for (int i = 0; i < runs; ++i) {
    double t0 = now();
    pid = start(quiz, folder, &master);
    const long got = read_from(master, frame, 5000);
    const double t1 = now();
    if (got < frame) fprintf(stderr, "startup: run %d: %ld of %ld bytes\n", i, got, frame);
    kill(pid, SIGKILL);
    quiz_kib[i] = (double)reap(pid);
    close(master);
    quiz_ms[i] = (t1 - t0) * 1e3;

    t0 = now();
    pid = start(minimal, folder, &master);
    read_from(master, 0, 5000);
    minimal_kib[i] = (double)reap(pid);
    minimal_ms[i] = (now() - t0) * 1e3;
    close(master);
    ratio[i] = quiz_ms[i] / minimal_ms[i];
    memory_ratio[i] = quiz_kib[i] / minimal_kib[i];
  }
  printf("title frame %ld bytes, %d pairs on cpu %d\n", frame, runs, cpu);
  printf("quiz to its title: %.2f ms (median)\n", median(quiz_ms, runs));
  printf("minimal ncurses to its exit: %.2f ms (median)\n", median(minimal_ms, runs));
  printf("ratio: %.2fx (median of per-pair ratios)\n", median(ratio, runs));
  printf("peak memory: quiz %.0f KiB, minimal %.0f KiB, %.2fx (median of per-pair ratios)\n",
         median(quiz_kib, runs), median(minimal_kib, runs), median(memory_ratio, runs));

  char command[4200];
  snprintf(command, sizeof command, "rm -rf '%s'", folder);
  return system(command) == 0 ? 0 : 1;
}
