"""What the terminal benchmarks share: a program started on a pseudo-terminal of its own, and its
processor time counted over every thread of the process."""
import fcntl
import os
import struct
import termios


def spawn(argv, cwd, env, rows=25, columns=80, stderr=None):
    """Starts argv in cwd on a new pseudo-terminal of rows x columns as its controlling
    terminal; stderr, when given, is the descriptor its standard error goes to. Returns
    (pid, master)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        os.dup2(slave, 0)
        os.dup2(slave, 1)
        os.dup2(slave if stderr is None else stderr, 2)
        os.closerange(3, 65536)
        os.chdir(cwd)
        os.execve(argv[0], argv, env)
    os.close(slave)
    return pid, master


def threads(pid):
    """Every thread of the process together: (processor ns, times scheduled, threads)."""
    cpu = runs = count = 0
    task = "/proc/%d/task" % pid
    try:
        tids = os.listdir(task)
    except OSError:
        return 0, 0, 0  # the process has ended
    for tid in tids:
        try:
            with open(os.path.join(task, tid, "schedstat")) as f:
                fields = f.read().split()
        except OSError:
            continue  # the thread ended meanwhile; what it used is in no counter now
        cpu += int(fields[0])
        runs += int(fields[2])
        count += 1
    return cpu, runs, count
