#!/usr/bin/env python3
"""Merge benchmark: fendro against cat (each byte read once and written once)
and against cpp -E -P on the equivalent C-preprocessor tree.

  bench/mergeBench.py [ROW ...] [--build build] [--runs 7] [--files 2000] [--megabytes 71]
                      [--large-megabytes 1024] [--trees DIR]

Rows (all of them when none is named):
  tree     the include tree of --files files and --megabytes MiB (2,000 files,
           74 MB by default), UIL style: time against cat of the same files,
           and against cpp -E -P on the equivalent tree
  kbv      the same tree in the KBV style: time against cat
  deep     a chain of 150 nested files: time against cat
  memory   peak resident memory of the tree's merge against its size, and
           against the merge of a tree of a fifth (about 1: the merge streams)
  large    one file of --large-megabytes MiB without includes: time against
           cat, peak resident memory against the file's size, and against the
           merge of a file of a tenth (about 1 when memory does not grow with
           the largest file)

Runs alternate between the tools; each time is the median of the ratios of
--runs pairs. --trees keeps the generated trees in DIR for the next run.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from resultTable import print_rows

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = ("tree", "kbv", "deep", "memory", "large")


def run_timed(argv, cwd, out):
    # Every tool writes a fresh file: truncating a large earlier output costs
    # more than writing it, and must not be charged to one side only.
    if os.path.exists(out):
        os.remove(out)
    start = time.perf_counter()
    if argv[0] == "cat":
        with open(out, "wb") as f:
            subprocess.run(argv, cwd=cwd, stdout=f, stderr=subprocess.DEVNULL, check=True)
    else:
        subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
    return time.perf_counter() - start


def peak_rss_kib(argv, cwd):
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, cwd=cwd,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    return int(out.stderr.strip().splitlines()[-1])


def tree_files(top):
    found = []
    for dirpath, _, names in os.walk(top):
        found += [os.path.join(dirpath, n) for n in names if not n.startswith(".")]
    return sorted(found)


def tree_bytes(top):
    return sum(os.path.getsize(f) for f in tree_files(top))


class bench:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.fendro = os.path.realpath(os.path.join(args.build, "launcher", "fendro"))

    def out(self, name):
        return os.path.join(self.work, "out." + name)

    def tree(self, name, kind, *extra):
        where = os.path.join(self.work, name)
        if not os.path.isfile(os.path.join(where, ".complete")):
            shutil.rmtree(where, ignore_errors=True)
            subprocess.run([sys.executable, os.path.join(HERE, "genTree.py"), kind, where]
                           + [str(x) for x in extra], check=True)
            open(os.path.join(where, ".complete"), "w").close()
        return where

    def size_arguments(self):
        return ["--files", self.args.files, "--megabytes", self.args.megabytes]

    def merge_argv(self, top, style="1"):
        return [self.fendro, "-Iinc", top, self.out("fendro"), style]

    def cat_argv(self, where):
        return ["cat"] + tree_files(where)

    def alternate(self, commands):
        """commands: name -> (argv, cwd, output). The median of each tool's
        times, and of the ratio of each tool to the first in every round."""
        times = {name: [] for name in commands}
        for _ in range(self.args.runs):
            for name, (argv, cwd, out) in commands.items():
                times[name].append(run_timed(argv, cwd, out))
        first = next(iter(commands))
        medians = {name: statistics.median(t) for name, t in times.items()}
        ratios = {name: statistics.median(a / b for a, b in zip(times[first], t))
                  for name, t in times.items() if name != first}
        return medians, ratios

    def timed_rows(self, label, where, top, style, peers, targets=None):
        commands = {"fendro": (self.merge_argv(top, style), where, self.out("fendro"))}
        commands.update(peers)
        medians, ratios = self.alternate(commands)
        rows = []
        for name, ratio in ratios.items():
            rows.append((label, name, ratio, (targets or {}).get(name, ""),
                         "%.3f s against %.3f s" % (medians["fendro"], medians[name])))
        return rows

    def row_tree(self):
        uil = self.tree("uil", "uil", *self.size_arguments())
        cpp = self.tree("cpp", "cpp", *self.size_arguments())
        label = "merge, UIL style, %d files, %.0f MB" % (self.args.files, tree_bytes(uil) / 1e6)
        return self.timed_rows(label, uil, "main.uil", "1", {
            "cat": (self.cat_argv(uil), uil, self.out("cat")),
            "cpp -E -P": (["cpp", "-E", "-P", "main.h", "-o", self.out("cpp")], cpp,
                          self.out("cpp")),
        }, {"cat": "<= 1.2", "cpp -E -P": "<= 0.11"})

    def row_kbv(self):
        kbv = self.tree("kbv", "uil", "--kbv", *self.size_arguments())
        return self.timed_rows("merge, KBV style", kbv, "main.kbv", "2",
                               {"cat": (self.cat_argv(kbv), kbv, self.out("cat"))})

    def row_deep(self):
        deep = self.tree("deep", "uil", "--depth", 150, "--megabytes",
                         max(1, self.args.megabytes // 10))
        return self.timed_rows("merge, nesting 150", deep, "main.uil", "1",
                               {"cat": (self.cat_argv(deep), deep, self.out("cat"))})

    def row_memory(self):
        uil = self.tree("uil", "uil", *self.size_arguments())
        small = self.tree("small", "uil", "--files", max(2, self.args.files // 5), "--megabytes",
                          max(1, self.args.megabytes // 5))
        rss = peak_rss_kib(self.merge_argv("main.uil"), uil)
        rss_small = peak_rss_kib(self.merge_argv("main.uil"), small)
        return [("merge peak RSS", "size of the tree", rss / (tree_bytes(uil) / 1024), "small",
                 "%.1f MB" % (rss / 1024)),
                ("merge peak RSS, full tree", "the same on a tree of a fifth", rss / rss_small,
                 "about 1: the merge streams", "%.1f MB against %.1f MB" % (rss / 1024,
                                                                          rss_small / 1024))]

    def row_large(self):
        size = self.args.large_megabytes
        large = self.tree("large-%d" % size, "large", "--megabytes", size)
        tenth = self.tree("large-%d" % max(1, size // 10), "large", "--megabytes",
                          max(1, size // 10))
        file_bytes = os.path.getsize(os.path.join(large, "main.uil"))
        rows = self.timed_rows("merge of one large file, %.0f MB" % (file_bytes / 1e6), large,
                               "main.uil", "1",
                               {"cat": (self.cat_argv(large), large, self.out("cat"))})
        rss = peak_rss_kib(self.merge_argv("main.uil"), large)
        rss_tenth = peak_rss_kib(self.merge_argv("main.uil"), tenth)
        rows.append(("merge of one large file, peak RSS", "size of the file",
                     rss / (file_bytes / 1024), "flat",
                     "%.1f MB for %.0f MB" % (rss / 1024, file_bytes / 1e6)))
        rows.append(("merge of one large file, peak RSS", "the same on a file of a tenth",
                     rss / rss_tenth, "about 1: independent of the file's size",
                     "%.1f MB against %.1f MB" % (rss / 1024, rss_tenth / 1024)))
        return rows


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("rows", nargs="*", metavar="ROW", help="one of: %s" % ", ".join(ROWS))
    p.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    p.add_argument("--runs", type=int, default=7)
    p.add_argument("--files", type=int, default=2000)
    p.add_argument("--megabytes", type=int, default=71)
    p.add_argument("--large-megabytes", type=int, default=1024)
    p.add_argument("--trees", help="keep the generated trees here")
    p.add_argument("--smoke", action="store_true",
                   help="a run that only shows the benchmark works: no targets printed")
    args = p.parse_args()
    unknown = [r for r in args.rows if r not in ROWS]
    if unknown:
        p.error("unknown rows: %s" % ", ".join(unknown))
    if args.trees:
        os.makedirs(args.trees, exist_ok=True)
        work = args.trees
    else:
        work = tempfile.mkdtemp(prefix="fendro-bench-")
    try:
        b = bench(args, work)
        rows = []
        for row in args.rows or ROWS:
            rows += getattr(b, "row_" + row)()
        print_rows(rows, "%.3f", args.smoke)
    finally:
        if not args.trees:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
