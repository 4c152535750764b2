#!/usr/bin/env python3
"""Allocator benchmark: the generator's containers through the tracked
allocator at debug levels 0, 1 and 2, against the same containers on the
standard allocator with glibc's malloc, and with jemalloc and mimalloc
preloaded where they are installed (Debian: libjemalloc2, libmimalloc2.0).

  bench/allocator/run.py [--runs 5] [--min-time 0.2] [--build build-bench] [--smoke]
  bench/allocator/run.py --row level0-lists   # one row of the speed table: its ratio only

Every configuration runs in its own process (the debug level is chosen once
per process); the configurations alternate, round after round, and each
figure is the median CPU time over the rounds. Ratios are against glibc
measured in the same rounds, as geometric means over the benchmarks of each
kind: list nodes (small enough for the arenas at level 0) and map and set
nodes (larger than the arenas' threshold, so served by the C library).
--smoke builds and runs every configuration once on 1,000 nodes.
"""
import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIBDIR = "/usr/lib/x86_64-linux-gnu"
KINDS = {
    "list nodes": ("stringList", "pointerList"),
    "map and set nodes": ("textMap", "nameSet"),
}
# Targets per configuration and kind (None: reported without one). Level 1
# must meet its target at every number of live nodes, the others over all.
TARGETS = {
    ("level 0", "list nodes"): 0.45,
    ("level 0", "map and set nodes"): 1.0,
    ("level 1", "list nodes"): 2.0,
    ("level 1", "map and set nodes"): 2.0,
    ("level 2", "list nodes"): 3.0,
}
# The rows of the speed table, each one command: the configuration measured,
# the kinds of benchmark it covers, and whether the target holds per size.
ROWS = {
    "level0-lists": ("level 0", ("list nodes",), False),
    "level0-maps": ("level 0", ("map and set nodes",), False),
    "level1": ("level 1", ("list nodes", "map and set nodes"), True),
    "level2-lists": ("level 2", ("list nodes",), False),
}


def configurations():
    configs = [("glibc", "std", {})]
    for name, lib in (("jemalloc", "libjemalloc.so.2"), ("mimalloc", "libmimalloc.so.2")):
        path = os.path.join(LIBDIR, lib)
        if os.path.exists(path):
            configs.append((name, "std", {"LD_PRELOAD": path}))
        else:
            print(f"note: {path} is not installed; {name} is left out", file=sys.stderr)
    for level in (0, 1, 2):
        configs.append((f"level {level}", "velmo", {"VELMO_MEMORY_DEBUG_LEVEL": str(level)}))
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
    environment.update(env)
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
                        help="one row of the speed table: that configuration against glibc only")
    args = parser.parse_args()
    runs, min_time, sizes = args.runs, args.min_time, args.sizes
    if args.smoke:
        runs, min_time, sizes = 1, 0.001, "1000"
    patterns = ".*"
    if args.row:
        config, kinds, _ = ROWS[args.row]
        args.only = config
        patterns = "|".join(p for kind in kinds for p in KINDS[kind])

    binary = args.binary or build(args.build)
    configs = configurations()
    if args.only:
        wanted = {"glibc"} | {name.strip() for name in args.only.split(",")}
        configs = [c for c in configs if c[0] in wanted]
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

    median = {name: {b: statistics.median(v) for b, v in s.items()} for name, s in samples.items()}
    base = median["glibc"]
    ratio = {name: {b: median[name][b] / base[b] for b in base} for name in median if name != "glibc"}

    def kind_of(bench):
        return next(k for k, patterns in KINDS.items() if bench.split("/")[0] in patterns)

    node_counts = sorted({int(b.split("/")[1]) for b in base})
    if args.row:
        print_row(args.row, ratio, kind_of, node_counts, runs)
        return
    print(f"\nAllocator benchmark: CPU time against glibc, median of {runs} alternating runs; "
          f"{machine()}\n")
    print("| allocator | " + " | ".join(KINDS) + " |")
    print("|---|" + "---|" * len(KINDS))
    for name in ratio:
        cells = []
        for kind in KINDS:
            value = geomean([r for b, r in ratio[name].items() if kind_of(b) == kind])
            target = TARGETS.get((name, kind))
            mark = "" if target is None else (f" (target ≤ {target}: " +
                                               ("met)" if value <= target else "MISSED)"))
            cells.append(f"{value:.2f}×{mark}")
        print(f"| {name} | " + " | ".join(cells) + " |")

    print("\nBy the number of live nodes (geometric mean over the benchmarks of each kind):\n")
    header = [f"{kind}, {n:,}" for kind in KINDS for n in node_counts]
    print("| allocator | " + " | ".join(header) + " |")
    print("|---|" + "---|" * len(header))
    for name in ratio:
        cells = []
        for kind in KINDS:
            for n in node_counts:
                values = [r for b, r in ratio[name].items()
                          if kind_of(b) == kind and int(b.split("/")[1]) == n]
                cells.append(f"{geomean(values):.2f}")
        print(f"| {name} | " + " | ".join(cells) + " |")

    if args.detail:
        print("\nEvery benchmark (glibc's median CPU time, then the ratios):\n")
        print("| benchmark | glibc | " + " | ".join(ratio) + " |")
        print("|---|---|" + "---|" * len(ratio))
        for b in base:
            print(f"| {b} | {base[b] * 1e6:.0f} µs | " +
                  " | ".join(f"{ratio[name][b]:.2f}" for name in ratio) + " |")


def print_row(row, ratio, kind_of, node_counts, runs):
    """The one row: its configuration's ratio against glibc per kind (and,
    where the target holds per size, per number of live nodes)."""
    config, kinds, per_size = ROWS[row]
    print(f"\n{row}: CPU time of {config} against glibc in the same run, median of {runs} "
          f"alternating runs; {machine()}")
    for kind in kinds:
        target = TARGETS.get((config, kind))
        groups = [(f"{n:,} nodes", [n]) for n in node_counts] if per_size else [("all sizes", node_counts)]
        for label, counts in groups:
            values = [r for b, r in ratio[config].items()
                      if kind_of(b) == kind and int(b.split("/")[1]) in counts]
            value = geomean(values)
            verdict = "" if target is None else (f" (target ≤ {target}: " +
                                                 ("met)" if value <= target else "MISSED)"))
            print(f"  {kind}, {label}: {value:.2f}×{verdict}")


if __name__ == "__main__":
    main()
