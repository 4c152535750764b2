#!/usr/bin/env python3
"""Allocator benchmark: the generator's containers through the tracked
allocator at debug levels 0, 1 and 2, against the same containers on the
standard allocator with glibc's malloc, and with the peers preloaded: the
general allocators jemalloc, mimalloc and tcmalloc (level 0's peers) and the
checkers glibc malloc-debug (MALLOC_CHECK_=3) and dmalloc (fence checks,
fills, leak log: the peers of levels 1 and 2). A peer that is missing is
installed when the runner is root with apt-get, otherwise left out with a
note.

  bench/allocator/run.py [--runs 5] [--min-time 0.2] [--build build-bench] [--smoke]
  bench/allocator/run.py --row level0-lists   # one row of the speed table: its ratio only
  bench/allocator/run.py --no-memory          # leave out the peak-memory pass

Every configuration runs in its own process (the debug level is chosen once
per process); the configurations alternate, round after round, and each
figure is the median CPU time over the rounds. Ratios are against glibc
measured in the same rounds, as geometric means over the benchmarks of each
kind: list nodes (served by the arenas at level 0) and map and set nodes
(served by level 0's node classes), and over all 16 benchmarks. A memory
pass then runs each benchmark of 10^5 and 10^6 nodes once per configuration
in a process of its own and compares the peak resident memory above that of
the texts alone.
--smoke builds and runs every configuration once on 1,000 nodes.
"""
import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIBDIR = "/usr/lib/x86_64-linux-gnu"
GNU_TIME = "/usr/bin/time"  # Debian package time, for the memory pass
KINDS = {
    "list nodes": ("stringList", "pointerList"),
    "map and set nodes": ("textMap", "nameSet"),
}
ALL = "all 16"
# Targets per configuration and kind (None: reported without one). A row
# whose target holds per size must meet it at every number of live nodes.
TARGETS = {
    ("level 0", "list nodes"): 0.50,
    ("level 0", "map and set nodes"): 0.78,
    ("level 0", ALL): 0.65,
    ("level 1", ALL): 1.25,
    ("level 2", ALL): 1.6,
}
# The rows of the speed table, each one command: the configurations measured
# (the first is the row's own, the others its peers in the same rounds), the
# kinds of benchmark it covers, and whether the target holds per size.
GENERAL = ("jemalloc", "mimalloc", "tcmalloc")
CHECKERS = ("glibc malloc-debug", "dmalloc")
ROWS = {
    "level0-lists": (("level 0",) + GENERAL, ("list nodes",), False),
    "level0-maps": (("level 0",) + GENERAL, ("map and set nodes",), False),
    "level0": (("level 0",) + GENERAL, tuple(KINDS) + (ALL,), False),
    "level1": (("level 1",) + CHECKERS, (ALL,), False),
    "level2": (("level 2",) + CHECKERS, (ALL,), False),
}
# The preloaded peers: library, Debian package, environment besides LD_PRELOAD.
# dmalloc checks the fence of every block at release, fills new and
# released blocks and logs the blocks not freed; its log goes to the scratch
# folder ({scratch}).
PEERS = (
    ("jemalloc", "libjemalloc.so.2", "libjemalloc2", {}),
    ("mimalloc", "libmimalloc.so.2", "libmimalloc2.0", {}),
    ("tcmalloc", "libtcmalloc_minimal.so.4", "libtcmalloc-minimal4", {}),
    ("glibc malloc-debug", "libc_malloc_debug.so.0", "libc6", {"MALLOC_CHECK_": "3"}),
    ("dmalloc", "libdmalloc.so.5", "libdmalloc5",
     {"DMALLOC_OPTIONS": "check-fence,alloc-blank,free-blank,log-non-free,log={scratch}/dmalloc.log"}),
)


def install_missing(packages):
    """Installs the peers' packages that are missing, when it can."""
    if not packages:
        return
    if os.geteuid() == 0 and shutil.which("apt-get"):
        environment = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "update", "-qq"], env=environment, check=False,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["apt-get", "install", "-y", "-qq"] + packages, env=environment,
                       check=False, stdout=subprocess.DEVNULL)
    else:
        print("note: the benchmark's peers need: sudo apt-get install " + " ".join(packages),
              file=sys.stderr)


def configurations(wanted=None):
    chosen = [p for p in PEERS if wanted is None or p[0] in wanted]
    install_missing(sorted({package for _, lib, package, _ in chosen
                            if not os.path.exists(os.path.join(LIBDIR, lib))}))
    configs = [("glibc", "std", {})]
    for name, lib, _, extra in chosen:
        path = os.path.join(LIBDIR, lib)
        if os.path.exists(path):
            configs.append((name, "std", dict(extra, LD_PRELOAD=path)))
        else:
            print(f"note: {path} is not installed; {name} is left out", file=sys.stderr)
    for level in (0, 1, 2):
        configs.append((f"level {level}", "velmo", {"VELMO_MEMORY_DEBUG_LEVEL": str(level)}))
    if wanted is not None:
        configs = [c for c in configs if c[0] == "glibc" or c[0] in wanted]
    return configs


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DFENDRO_BUILD_BENCHMARKS=ON", "-DFENDRO_BUILD_TESTS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "allocator_bench"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "bench", "allocator", "allocator_bench")


def run_once(binary, side, env, size_filter, min_time, scratch, patterns=".*"):
    """CPU time in seconds per 'pattern/nodes' for one process."""
    out = os.path.join(scratch, "out.json")
    environment = dict(os.environ)
    environment.pop("VELMO_MEMORY_DEBUG_LEVEL", None)
    environment.pop("LD_PRELOAD", None)
    environment.update({k: v.format(scratch=scratch) for k, v in env.items()})
    # The tracked allocator writes its banner at levels 1 and 2; the figures
    # come from the JSON file.
    subprocess.run([binary, f"--benchmark_filter=^{side}/({patterns})/({size_filter})$",
                    f"--benchmark_min_time={min_time}", f"--benchmark_out={out}",
                    "--benchmark_out_format=json"],
                   env=environment, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out) as f:
        report = json.load(f)
    times = {}
    for b in report["benchmarks"]:
        _, pattern, nodes = b["name"].split("/")
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        times[f"{pattern}/{nodes}"] = b["cpu_time"] * scale
    return times


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))


def machine():
    model = ""
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return f"{os.cpu_count()} CPUs ({model}), {time.strftime('%Y-%m-%d', time.gmtime())}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--min-time", type=float, default=0.2)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--binary", help="an allocator_bench already built (skips the build)")
    parser.add_argument("--smoke", action="store_true", help="one round on 1,000 nodes")
    parser.add_argument("--detail", action="store_true", help="also every benchmark's ratio")
    parser.add_argument("--only", help="comma-separated configurations besides glibc (e.g. 'level 0')")
    parser.add_argument("--sizes", default="[0-9]+", help="a pattern for the node counts (e.g. 1000000)")
    parser.add_argument("--row", choices=sorted(ROWS),
                        help="one row of the speed table: that configuration and its peers")
    parser.add_argument("--no-memory", action="store_true", help="leave out the peak-memory pass")
    args = parser.parse_args()
    runs, min_time, sizes = args.runs, args.min_time, args.sizes
    if args.smoke:
        global SMOKE
        SMOKE = True
        runs, min_time, sizes = 1, 0.001, "1000"
        print("smoke run: one round on 1,000 nodes, to see that the benchmark runs; "
              "its figures are no measurement and get no verdict")
    patterns = ".*"
    wanted = None
    if args.row:
        row_configs, kinds, _ = ROWS[args.row]
        wanted = set(row_configs)
        patterns = "|".join(p for kind in kinds if kind != ALL for p in KINDS[kind]) or ".*"
        if ALL in kinds:
            patterns = ".*"
    elif args.only:
        wanted = {name.strip() for name in args.only.split(",")}

    binary = args.binary or build(args.build)
    configs = configurations(wanted)
    samples = {name: {} for name, _, _ in configs}
    with tempfile.TemporaryDirectory() as scratch:
        for round_number in range(runs):
            # Each round starts one configuration later, so that no
            # configuration always runs right after the same other one.
            shift = round_number % len(configs)
            for name, side, env in configs[shift:] + configs[:shift]:
                for bench, seconds in run_once(binary, side, env, sizes, min_time, scratch,
                                               patterns).items():
                    samples[name].setdefault(bench, []).append(seconds)
            print(f"round {round_number + 1} of {runs} done", file=sys.stderr)
        memory = None
        if not args.no_memory and not args.smoke and not args.row:
            if os.access(GNU_TIME, os.X_OK):
                memory = memory_pass(binary, configs, scratch)
            else:
                print(f"note: {GNU_TIME} is missing (Debian package time); no memory pass",
                      file=sys.stderr)

    median = {name: {b: statistics.median(v) for b, v in s.items()} for name, s in samples.items()}
    base = median["glibc"]
    ratio = {name: {b: median[name][b] / base[b] for b in base} for name in median if name != "glibc"}

    node_counts = sorted({int(b.split("/")[1]) for b in base})
    if args.row:
        print_row(args.row, ratio, node_counts, runs)
        return
    print(f"\nAllocator benchmark: CPU time against glibc, median of {runs} alternating runs; "
          f"{machine()}\n")
    columns = list(KINDS) + [ALL]
    print("| allocator | " + " | ".join(columns) + " |")
    print("|---|" + "---|" * len(columns))
    for name in ratio:
        cells = []
        for kind in columns:
            value = geomean(values_of(ratio[name], kind))
            cells.append(f"{value:.2f}×{verdict(name, kind, value)}")
        print(f"| {name} | " + " | ".join(cells) + " |")

    print("\nBy the number of live nodes (geometric mean over the benchmarks of each kind):\n")
    header = [f"{kind}, {n:,}" for kind in KINDS for n in node_counts]
    print("| allocator | " + " | ".join(header) + " |")
    print("|---|" + "---|" * len(header))
    for name in ratio:
        cells = [f"{geomean(values_of(ratio[name], kind, [n])):.2f}" for kind in KINDS
                 for n in node_counts]
        print(f"| {name} | " + " | ".join(cells) + " |")

    if memory:
        print_memory(memory)

    if args.detail:
        print("\nEvery benchmark (glibc's median CPU time, then the ratios):\n")
        print("| benchmark | glibc | " + " | ".join(ratio) + " |")
        print("|---|---|" + "---|" * len(ratio))
        for b in base:
            print(f"| {b} | {base[b] * 1e6:.0f} µs | " +
                  " | ".join(f"{ratio[name][b]:.2f}" for name in ratio) + " |")


def kind_of(bench):
    return next(k for k, patterns in KINDS.items() if bench.split("/")[0] in patterns)


def values_of(ratios, kind, counts=None):
    """The ratios of one kind (ALL: every benchmark), at the node counts given."""
    return [r for b, r in ratios.items()
            if (kind == ALL or kind_of(b) == kind) and (counts is None or int(b.split("/")[1]) in counts)]


# A smoke run's figures measure nothing: they get no verdict.
SMOKE = False


def verdict(name, kind, value):
    target = TARGETS.get((name, kind))
    if target is None or SMOKE:
        return ""
    return f" (target ≤ {target}: " + ("met)" if value <= target else "MISSED)")


def peak_kilobytes(binary, side, env, name, scratch):
    """The peak resident memory of one process running one benchmark once,
    as GNU time reports it: a child's peak counts the memory of the process
    it was forked from, which for this script's own child would be the
    interpreter's; GNU time's child starts from GNU time's few pages."""
    environment = dict(os.environ)
    environment.pop("VELMO_MEMORY_DEBUG_LEVEL", None)
    environment.pop("LD_PRELOAD", None)
    environment.update({k: v.format(scratch=scratch) for k, v in env.items()})
    report = os.path.join(scratch, "peak.txt")
    # GNU time itself runs without the preload; only the benchmark gets it.
    preload = environment.pop("LD_PRELOAD", None)
    command = [binary, f"--benchmark_filter=^{side}/{name}$", "--benchmark_min_time=0.001"]
    if preload:
        command = ["env", f"LD_PRELOAD={preload}"] + command
    subprocess.run([GNU_TIME, "-f", "%M", "-o", report] + command, env=environment, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(report) as f:
        return int(f.read().split()[-1])


# What each pattern is built from, measured alone for the memory pass.
MADE_FROM = {"stringList": "texts", "pointerList": "objects", "textMap": "texts", "nameSet": "texts"}


def memory_pass(binary, configs, scratch, counts=(100000, 1000000)):
    """Peak resident kilobytes per configuration and benchmark, above the
    texts (or objects) alone in the same configuration."""
    peaks = {}
    for name, side, env in configs:
        peaks[name] = {}
        for n in counts:
            # The texts and objects are made by the standard side, under the same preload.
            base = {made: peak_kilobytes(binary, "setup", env, f"{made}/{n}", scratch)
                    for made in set(MADE_FROM.values())}
            for pattern in (p for kind in KINDS.values() for p in kind):
                bench = f"{pattern}/{n}"
                peak = peak_kilobytes(binary, side, env, bench, scratch)
                peaks[name][bench] = max(1, peak - base[MADE_FROM[pattern]])
        print(f"memory pass: {name} done", file=sys.stderr)
    return peaks


def print_memory(peaks):
    base = peaks["glibc"]
    benches = list(base)
    print("\nPeak resident memory above the texts (or objects) alone, against glibc (one process "
          "per benchmark, run once; glibc's figure in MB):\n")
    print("| allocator | " + " | ".join(benches) + " | range |")
    print("|---|" + "---|" * (len(benches) + 1))
    print("| glibc (MB) | " + " | ".join(f"{base[b] / 1024:.1f}" for b in benches) + " | |")
    for name in peaks:
        if name == "glibc":
            continue
        ratios = [peaks[name][b] / base[b] for b in benches]
        print(f"| {name} | " + " | ".join(f"{r:.2f}" for r in ratios) +
              f" | {min(ratios):.2f} to {max(ratios):.2f} |")


def print_row(row, ratio, node_counts, runs):
    """The one row: its configuration's ratio against glibc per kind (and,
    where the target holds per size, per number of live nodes), with the
    peers measured in the same rounds."""
    row_configs, kinds, per_size = ROWS[row]
    print(f"\n{row}: CPU time against glibc in the same run, median of {runs} alternating runs; "
          f"{machine()}")
    for kind in kinds:
        groups = [(f"{n:,} nodes", [n]) for n in node_counts] if per_size else [("all sizes", None)]
        for label, counts in groups:
            for config in row_configs:
                if config not in ratio:
                    continue
                value = geomean(values_of(ratio[config], kind, counts))
                print(f"  {kind}, {label}, {config}: {value:.2f}×{verdict(config, kind, value)}")


if __name__ == "__main__":
    main()
