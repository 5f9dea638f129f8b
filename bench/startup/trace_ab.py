#!/usr/bin/env python3
"""Start-up steps of two builds side by side.

Starts the program of folder A and of folder B in turn, each from a fresh copy
of its folder (a first start, as the start-up bench does), with the start-up
trace on, and prints for every step the medians of the wall clock and of the
reporting thread's processor time for both, and B minus A. Where the machine's
speed drifts between runs, both builds see the same drift.

  xvfb-run -a -s "-screen 0 1280x1024x24" bench/startup/trace_ab.py A B [starts]

A and B are staged program folders (build/stage, or a copy with another
build's Brikkamo in it).
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

# The queued time is absent from builds before it was traced.
LINE = re.compile(r"^startup\s+([\d.]+) ms \(thread\s+([\d.]+),(?: queued\s+([-\d.]+),)? resident\s+([\d.]+) MB\)\s+(.*)$")


def one_start(folder, scratch, runtime):
    shutil.rmtree(scratch, ignore_errors=True)
    shutil.copytree(folder, scratch, symlinks=True)
    ini = os.path.join(scratch, "Brikkamo.ini")
    if os.path.exists(ini):
        os.remove(ini)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="dummy", BRIKKAMO_QUIT_WHEN_SHOWN="1",
               BRIKKAMO_TRACE_STARTUP="1", XDG_RUNTIME_DIR=runtime)
    done = subprocess.run(["./Brikkamo"], cwd=scratch, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, timeout=60)
    steps = {}
    for line in done.stderr.splitlines():
        m = LINE.match(line.strip())
        if m and m.group(5) not in steps:
            steps[m.group(5)] = (float(m.group(1)), float(m.group(2)), float(m.group(3) or "nan"))
    return steps


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-4], file=sys.stderr)
        return 2
    folders = [os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])]
    starts = int(sys.argv[3]) if len(sys.argv) > 3 else 11
    if not os.environ.get("DISPLAY"):
        print("no X display: run under xvfb-run", file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix="brikkamo-trace-ab-")
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    seen = [[], []]
    try:
        for _ in range(starts + 1):  # the first pair warms the caches and is not counted
            for i, folder in enumerate(folders):
                seen[i].append(one_start(folder, os.path.join(work, "folder"), runtime))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    order = list(seen[0][1])
    order += [name for name in seen[1][1] if name not in order]

    def median(i, name, column):
        values = [s[name][column] for s in seen[i][1:] if name in s]
        return statistics.median(values) if values else float("nan")

    print(f"medians of {starts} alternating starts, ms since the process began")
    print("  (wall; the thread's processor time; its time queued for a processor)")
    print(f"  A = {folders[0]}\n  B = {folders[1]}")
    print(f"{'step':30} {'A wall':>7} {'A thr':>6} {'A q':>5} {'B wall':>7} {'B thr':>6} {'B q':>5} {'B-A wall':>9}")
    for name in order:
        a, at, aq = (median(0, name, c) for c in range(3))
        b, bt, bq = (median(1, name, c) for c in range(3))
        print(f"{name:30} {a:7.1f} {at:6.1f} {aq:5.1f} {b:7.1f} {bt:6.1f} {bq:5.1f} {b - a:+9.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
