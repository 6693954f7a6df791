#!/usr/bin/env python3
"""Runs brawler_bench and the game, and writes the README's table of figures.

    python3 tools/bench_table.py [--build build/release] [--cores 0,1]
                                 [--repetitions 5] [--readme README.md] [--print]

The table has every benchmark of brawler_bench (median CPU time of the
repetitions) beside its target from bench/targets.json, then the game's own
figures: peak memory of each level run headless and in a window, and the time
from starting the game to its first frame in a window. The machine it ran on
(processor, cores used, load before the run) is written under the table. The
targets marked "pinned" in bench/targets.json are for two cores: they apply
when --cores names at most two.

The text between the README's markers "<!-- bench-table:begin -->" and
"<!-- bench-table:end -->" is replaced; --print writes the table to stdout
instead. Builds nothing: point --build at a Release build with the bench
(cmake -B build/release -DCMAKE_BUILD_TYPE=Release && cmake --build build/release).
Without a display it starts an Xvfb of its own; windows use software GL.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
BEGIN = "<!-- bench-table:begin -->"
END = "<!-- bench-table:end -->"
LEVELS = ["Level1", "Level2", "Level3"]
HEADLESS_MB = 40
WINDOWED_MB = 150
FIRST_FRAME_S = 0.5


class Display:
    """A display for the windowed runs: the one set, else an Xvfb of our own
    (started once, so that its start-up and memory are not the game's)."""

    def __init__(self):
        self.proc = None

    def __enter__(self):
        if os.environ.get("DISPLAY"):
            return os.environ["DISPLAY"]
        if not shutil.which("Xvfb"):
            sys.exit("bench_table: no display and no Xvfb (apt-get install xvfb)")
        # Xvfb picks a free display number and writes it to the pipe.
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number.isdigit():
            self.proc.kill()
            sys.exit("bench_table: could not start Xvfb")
        return f":{number}"

    def __exit__(self, *exc):
        if self.proc:
            self.proc.terminate()
            self.proc.wait()


def core_count(cores):
    """Number of cores in a taskset list such as "0,1" or "0-11,13"."""
    n = 0
    for part in cores.split(","):
        lo, _, hi = part.partition("-")
        n += int(hi) - int(lo) + 1 if hi else 1
    return n


def pin_prefix(cores):
    return ["taskset", "-c", cores] if cores else []


def machine(cores):
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    used = f"pinned to cores {cores}" if cores else f"{os.cpu_count()} cores"
    load = ", ".join(f"{v:.1f}" for v in os.getloadavg())
    return f"{model}, {used}, load average {load} before the run, software GL (llvmpipe) under Xvfb for windows"


def run_bench(bench, cores, repetitions, env, targets):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    cmd = pin_prefix(cores) + [
        bench, f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
        f"--benchmark_out={path}", "--benchmark_out_format=json"]
    subprocess.run(cmd, check=True, env=env, stdout=subprocess.DEVNULL)
    with open(path) as f:
        data = json.load(f)
    os.unlink(path)
    medians = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        name = b["run_name"]
        # A benchmark named with ->Name() and given an ->Arg() reports "Name/arg".
        if name not in targets and name.rsplit("/", 1)[0] in targets:
            name = name.rsplit("/", 1)[0]
        # Drawing is shared with the GL driver's own threads, so a drawn frame
        # is timed on the wall clock; the rest by the CPU time of the bench.
        medians[name] = b["real_time" if name.startswith("Render/") else "cpu_time"] * scale
    return medians


def peak_rss_mb(cmd, env):
    """Runs cmd to its end; its peak resident memory in MB (from wait4)."""
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    err = p.stderr.read().decode(errors="replace")
    if p.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)} exited {p.returncode}: {err.strip()[-400:]}")
    return usage.ru_maxrss / 1024.0


def first_frame_seconds(brawler, cores, env, runs=5):
    """Start to first frame in a window with a fresh data folder: the time from
    starting the process to its line "window: first frame shown" (written
    right after the first frame is swapped to the screen)."""
    times = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as d:
            run_env = dict(env, XDG_DATA_HOME=os.path.join(d, "data"))
            start = time.monotonic()
            p = subprocess.Popen(pin_prefix(cores) + [brawler, "--frames", "2"], env=run_env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            shown = None
            for line in p.stdout:
                if shown is None and b"window: first frame shown" in line:
                    shown = time.monotonic() - start
            p.stdout.close()
            p.wait()
            if shown is None:
                raise RuntimeError("the game ended before its first frame")
            times.append(shown)
    return statistics.median(times)


def game_figures(brawler, cores, env):
    rows = []
    with tempfile.TemporaryDirectory() as d:
        run_env = dict(env, XDG_DATA_HOME=os.path.join(d, "data"))
        for level in LEVELS:
            mb = peak_rss_mb(pin_prefix(cores) + [brawler, "--headless", "--scene", level, "--frames", "1800"],
                             run_env)
            rows.append((f"peak memory, {level} headless (30 s)", f"{mb:.1f} MB", f"≤ {HEADLESS_MB} MB",
                         mb <= HEADLESS_MB))
        for level in LEVELS:
            cmd = pin_prefix(cores) + [brawler, "--scene", level, "--frames", "600"]
            mb = peak_rss_mb(cmd, run_env)
            rows.append((f"peak memory, {level} windowed (600 frames)", f"{mb:.1f} MB", f"≤ {WINDOWED_MB} MB",
                         mb <= WINDOWED_MB))
    s = first_frame_seconds(brawler, cores, env)
    rows.append(("start to first frame, windowed (median of 5)", f"{s * 1000:.0f} ms",
                 f"≤ {FIRST_FRAME_S * 1000:.0f} ms", s <= FIRST_FRAME_S))
    return rows


def fmt_ms(v):
    if v >= 100:
        return f"{v:.0f} ms"
    if v >= 1:
        return f"{v:.2f} ms"
    if v >= 0.01:
        return f"{v:.3f} ms"
    return f"{v * 1000:.2f} µs"


def table(bench, brawler, cores, repetitions):
    with open(os.path.join(ROOT, "bench", "targets.json")) as f:
        targets = {k: v for k, v in json.load(f).items() if not k.startswith("_")}
    about = machine(cores)
    # The pinned targets are for a two-core machine; pinned to more cores the
    # machine's own targets apply.
    two_cores = bool(cores) and core_count(cores) <= 2
    with Display() as display:
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", DISPLAY=display)
        medians = run_bench(bench, cores, repetitions, env, targets)
        figures = game_figures(brawler, cores, env)
    lines = ["| figure | what | measured | target | met |", "|---|---|---|---|---|"]
    for name, value in medians.items():
        t = targets.get(name, {})
        target = t.get("pinned") if two_cores and t.get("pinned") is not None else t.get("target")
        met = "–" if target is None else ("yes" if value <= target else "**no**")
        tt = "–" if target is None else f"≤ {fmt_ms(target)}"
        lines.append(f"| `{name}` | {t.get('what', '')} | {fmt_ms(value)} | {tt} | {met} |")
    for name in targets:
        if name not in medians:
            lines.append(f"| `{name}` | {targets[name].get('what', '')} | not run | – | – |")
    for what, value, target, ok in figures:
        lines.append(f"| game | {what} | {value} | {target} | {'yes' if ok else '**no**'} |")
    lines.append("")
    lines.append(f"Measured {time.strftime('%Y-%m-%d')} on: {about}. Benchmarks: median CPU time of "
                 f"{repetitions} repetitions (Release build; `Render/*` wall time, since the GL driver draws on threads "
                 f"of its own). Made by `tools/bench_table.py`; do not edit by hand.")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--cores", default="", help="pin every run to these cores (taskset list, e.g. 0,1)")
    ap.add_argument("--repetitions", type=int, default=5)
    ap.add_argument("--readme", default=os.path.join(ROOT, "README.md"))
    ap.add_argument("--print", action="store_true", help="write the table to stdout, leave the README")
    a = ap.parse_args()
    bench = os.path.join(a.build, "bench", "brawler_bench")
    brawler = os.path.join(a.build, "src", "app", "brawler")
    for p in (bench, brawler):
        if not os.access(p, os.X_OK):
            sys.exit(f"bench_table: {p} is missing: build a Release tree first")
    text = table(bench, brawler, a.cores, a.repetitions)
    if a.print:
        print(text)
        return
    with open(a.readme) as f:
        readme = f.read()
    if BEGIN not in readme or END not in readme:
        sys.exit(f"bench_table: {a.readme} has no {BEGIN} ... {END} markers")
    head, rest = readme.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(a.readme, "w") as f:
        f.write(head + BEGIN + "\n" + text + "\n" + END + tail)
    print(f"bench_table: wrote the table into {a.readme}")


if __name__ == "__main__":
    main()
