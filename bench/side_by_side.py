# Two commands timed side by side, for the benchmarks that set a command of ours against
# another program: whole processes, run alternately in one session so that a machine whose
# load changes affects both alike. Imported by the benchmark scripts (through PYTHONPATH).
import os
import statistics
import sys
import time

_null = os.open(os.devnull, os.O_WRONLY)
_quiet = [(os.POSIX_SPAWN_DUP2, _null, 1), (os.POSIX_SPAWN_DUP2, _null, 2)]


# One whole process, from its spawn to its end: posix_spawn and waitpid, so that the
# harness adds as little as it can to either command. The milliseconds it took; a command
# that fails ends the benchmark, named by who.
def once(cmd, who):
    t0 = time.perf_counter()
    pid = os.posix_spawn(cmd[0], cmd, os.environ, file_actions=_quiet)
    _, status = os.waitpid(pid, 0)
    t1 = time.perf_counter()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{who}: {' '.join(cmd)} failed")
    return (t1 - t0) * 1000.0


# Three runs of each to warm the caches, then runs pairs; returns the median milliseconds of
# ours and of theirs, the median of the pairwise ratios ours/theirs, and the ends of their
# middle half.
def side_by_side(ours, theirs, runs, who):
    for _ in range(3):
        once(ours, who); once(theirs, who)
    v, u = [], []
    for _ in range(runs):
        v.append(once(ours, who))
        u.append(once(theirs, who))
    ratios = sorted(a / b for a, b in zip(v, u))
    q = statistics.quantiles(ratios, n=4)
    return statistics.median(v), statistics.median(u), statistics.median(ratios), q[0], q[2]


# The same with the cost of starting a trivial process (floor, e.g. true) timed beside them:
# returns the median milliseconds of ours, theirs and the floor, the median of the pairwise
# ratios of what each takes above the floor, (ours - floor) / (theirs - floor), and the ends
# of their middle half.
def above_floor(ours, theirs, floor, runs, who):
    for _ in range(3):
        once(ours, who); once(theirs, who); once(floor, who)
    v, u, f = [], [], []
    for _ in range(runs):
        v.append(once(ours, who))
        u.append(once(theirs, who))
        f.append(once(floor, who))
    ratios = sorted((a - c) / (b - c) for a, b, c in zip(v, u, f) if b > c)
    q = statistics.quantiles(ratios, n=4)
    return statistics.median(v), statistics.median(u), statistics.median(f), statistics.median(ratios), q[0], q[2]
