#!/usr/bin/env python3
"""Merge benchmark: fendro against cat (each byte read once and written once)
and against cpp -E -P on the equivalent C-preprocessor tree.

  bench/mergeBench.py [--build build] [--runs 7] [--files 2000] [--megabytes 50]

Runs alternate between the tools; each figure is the median over the runs,
reported as a ratio to the peer measured in the same run. Also measured: the
KBV style, a deep tree (nesting 150), and the peak resident memory of the
merge against the size of the input.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run_timed(cmd, cwd, stdout=subprocess.DEVNULL):
    start = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, stdout=stdout, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def peak_rss_kib(cmd, cwd):
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, cwd=cwd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=True)
    return int(out.stderr.strip().splitlines()[-1])


def tree_files(top):
    found = []
    for dirpath, _, names in os.walk(top):
        found += [os.path.join(dirpath, n) for n in names]
    return sorted(found)


def remove_outputs(argv, out):
    """Every tool writes a fresh file: truncating a large earlier output
    costs more than writing it, and must not be charged to one side only."""
    for path in [out] + [a for a in argv if a.startswith("/") and "fendro-bench-" in a and "/out" in a]:
        if path and os.path.exists(path):
            os.remove(path)


def alternate(runs, commands):
    """commands: name -> (argv, cwd, stdout file or None). Returns name -> median."""
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, (argv, cwd, out) in commands.items():
            remove_outputs(argv, out)
            if out:
                with open(out, "wb") as f:
                    times[name].append(run_timed(argv, cwd, f))
            else:
                times[name].append(run_timed(argv, cwd))
    return {name: statistics.median(t) for name, t in times.items()}


def gen(kind, where, *extra):
    if not os.path.isdir(where):
        subprocess.run([sys.executable, os.path.join(HERE, "genTree.py"), kind, where] + list(extra),
                       check=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    p.add_argument("--runs", type=int, default=7)
    p.add_argument("--files", type=int, default=2000)
    p.add_argument("--megabytes", type=int, default=50)
    args = p.parse_args()
    fendro = os.path.realpath(os.path.join(args.build, "launcher", "fendro"))
    work = tempfile.mkdtemp(prefix="fendro-bench-")
    size = ["--files", str(args.files), "--megabytes", str(args.megabytes)]
    uil, cpp, kbv, deep, small = (os.path.join(work, d) for d in ("uil", "cpp", "kbv", "deep", "small"))
    gen("uil", uil, *size)
    gen("cpp", cpp, *size)
    gen("uil", kbv, "--kbv", *size)
    gen("uil", deep, "--depth", "150", "--megabytes", str(max(1, args.megabytes // 10)))
    gen("uil", small, "--files", str(max(2, args.files // 5)), "--megabytes", str(max(1, args.megabytes // 5)))
    out = os.path.join(work, "out")

    rows = []
    med = alternate(args.runs, {
        "fendro": ([fendro, "-Iinc", "main.uil", out, "1"], uil, None),
        "cat": (["cat"] + tree_files(uil), uil, out + ".cat"),
        "cpp": (["cpp", "-E", "-P", "main.h", "-o", out + ".cpp"], cpp, None),
    })
    rows.append(("merge, UIL style, %d files, %d MB" % (args.files, args.megabytes), "cat", med["fendro"] / med["cat"], "<= 1.5"))
    rows.append(("merge, UIL style, %d files, %d MB" % (args.files, args.megabytes), "cpp -E -P", med["fendro"] / med["cpp"], "<= 0.11"))
    med = alternate(args.runs, {
        "fendro": ([fendro, "-Iinc", "main.kbv", out, "2"], kbv, None),
        "cat": (["cat"] + tree_files(kbv), kbv, out + ".cat"),
    })
    rows.append(("merge, KBV style", "cat", med["fendro"] / med["cat"], ""))
    med = alternate(args.runs, {
        "fendro": ([fendro, "-Iinc", "main.uil", out, "1"], deep, None),
        "cat": (["cat"] + tree_files(deep), deep, out + ".cat"),
    })
    rows.append(("merge, nesting 150", "cat", med["fendro"] / med["cat"], ""))
    input_kib = sum(os.path.getsize(f) for f in tree_files(uil)) / 1024
    rss = peak_rss_kib([fendro, "-Iinc", "main.uil", out, "1"], uil)
    rows.append(("merge peak RSS / input size", "input", rss / input_kib, "small"))
    rss_small = peak_rss_kib([fendro, "-Iinc", "main.uil", out, "1"], small)
    rows.append(("merge peak RSS, full tree / tree of a fifth", "RSS on the smaller tree", rss / rss_small,
                 "about 1: the merge streams"))

    print("| measurement | peer | ratio | target |")
    print("|---|---|---|---|")
    for what, peer, ratio, target in rows:
        print("| %s | %s | %.3f | %s |" % (what, peer, ratio, target))
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
