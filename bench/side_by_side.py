# Two commands timed side by side, for the benchmarks that set a command of ours against
# another program: whole processes, run alternately in one session so that a machine whose
# load changes affects both alike. Imported by the benchmark scripts (through PYTHONPATH).
import os
import statistics
import sys
import time

_null = os.open(os.devnull, os.O_WRONLY)
_quiet = [(os.POSIX_SPAWN_DUP2, _null, 1), (os.POSIX_SPAWN_DUP2, _null, 2)]


# One whole process, from its spawn to its end: posix_spawn and wait4, so that the harness
# adds as little as it can to either command. The milliseconds it took on the clock and of
# the processor (user and system, which waiting for a busy processor does not add to); a
# command that fails ends the benchmark, named by who.
def run(cmd, who):
    t0 = time.perf_counter()
    pid = os.posix_spawn(cmd[0], cmd, os.environ, file_actions=_quiet)
    _, status, usage = os.wait4(pid, 0)
    t1 = time.perf_counter()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{who}: {' '.join(cmd)} failed")
    return (t1 - t0) * 1000.0, (usage.ru_utime + usage.ru_stime) * 1000.0


# The milliseconds of one whole process on the clock.
def once(cmd, who):
    return run(cmd, who)[0]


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


# The same with the cost of starting a trivial process (floor, e.g. true) timed beside them,
# on the clock and on the processor: for each, the median milliseconds of ours, theirs and
# the floor, and what ours takes above the floor for what theirs takes above it, from the
# medians, (ours - floor) / (theirs - floor), with the ends of the middle half of that
# ratio over the rounds.
def above_floor(ours, theirs, floor, runs, who):
    for _ in range(3):
        run(ours, who); run(theirs, who); run(floor, who)
    rounds = [(run(ours, who), run(theirs, who), run(floor, who)) for _ in range(runs)]
    result = {}
    for k, kind in enumerate(("clock", "processor")):
        v = [r[0][k] for r in rounds]
        u = [r[1][k] for r in rounds]
        f = [r[2][k] for r in rounds]
        mv, mu, mf = statistics.median(v), statistics.median(u), statistics.median(f)
        ratios = sorted((a - c) / (b - c) for a, b, c in zip(v, u, f) if b > c)
        q = statistics.quantiles(ratios, n=4)
        result[kind] = (mv, mu, mf, (mv - mf) / (mu - mf), q[0], q[2])
    return result
