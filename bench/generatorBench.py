#!/usr/bin/env python3
"""Generator benchmark: form-handler trees (bench/genTree.py forms: handler
files two levels deep, many names over 30 characters) run through fendro.
Every figure is a ratio against a peer measured in the same run; times are
medians over --runs pairs that alternate between the two commands.

  bench/generatorBench.py [ROW ...] [--build build] [--runs 5] [--objects 100000]
                          [--large 1000000] [--sizes 1000,10000,100000] [--trees DIR]

Rows (all of them when none is named):
  cat      wall time of fendro on the --objects tree against cat of the same
           files into a file (each byte read once and written once)
  writes   write calls of fendro on the --objects tree against the number of
           1 MiB blocks that its output file fills
           (cat is no peer here: it copies inside the kernel, without write
           calls)
  memory   peak resident memory of fendro on the --objects tree against the
           size of the tree
  growth   wall time on the --large tree against the --objects tree (10x the
           objects), alternating; and the --large tree against its cat
  levels   wall time on the --objects tree at the allocator's debug levels 1
           and 2 (VELMO_MEMORY_DEBUG_LEVEL), each against level 0
  table    the growth table over --sizes: time against the smallest size and
           against cat, step growth, peak memory against the input

--trees keeps the generated trees in DIR for the next run (genTree.py gives
the same bytes for the same arguments); without it they go to a temporary
directory that is removed at the end.
"""
import argparse
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from resultTable import print_rows

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = ("cat", "writes", "memory", "growth", "levels")


class bench:
    def __init__(self, args, trees):
        self.args = args
        self.trees = trees
        self.fendro = os.path.realpath(os.path.join(args.build, "launcher", "fendro"))
        self.out = os.path.join(trees, "out.uil")

    # ---- trees -------------------------------------------------------------

    def tree(self, objects):
        where = os.path.join(self.trees, "forms-%d" % objects)
        if not os.path.isfile(os.path.join(where, ".complete")):
            shutil.rmtree(where, ignore_errors=True)
            subprocess.run([sys.executable, os.path.join(HERE, "genTree.py"), "forms", where,
                            "--objects", str(objects)], check=True)
            open(os.path.join(where, ".complete"), "w").close()
        return where

    @staticmethod
    def files(tree):
        return sorted(os.path.join(tree, f) for f in os.listdir(tree) if not f.startswith("."))

    def input_bytes(self, tree):
        return sum(os.path.getsize(f) for f in self.files(tree))

    # ---- one run of each command --------------------------------------------

    def fresh(self, path):
        # Every command writes a fresh file: truncating a large earlier output
        # costs more than writing it, and must not be charged to one side.
        if os.path.exists(path):
            os.remove(path)

    def fendro_argv(self):
        return [self.fendro, "forms.uil", self.out, "1"]

    def run_fendro(self, tree, level=None):
        self.fresh(self.out)
        env = dict(os.environ)
        env.pop("VELMO_MEMORY_DEBUG_LEVEL", None)
        if level is not None:
            env["VELMO_MEMORY_DEBUG_LEVEL"] = str(level)
        start = time.perf_counter()
        subprocess.run(self.fendro_argv(), cwd=tree, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, env=env)
        elapsed = time.perf_counter() - start
        leftovers = [f for f in os.listdir(tree) if ".fendro" in f]
        if leftovers:
            sys.exit("scratch files left behind: %s" % leftovers)
        return elapsed

    def cat_argv(self, tree):
        return ["cat"] + self.files(tree)

    def run_cat(self, tree):
        target = self.out + ".cat"
        self.fresh(target)
        start = time.perf_counter()
        with open(target, "wb") as f:
            subprocess.run(self.cat_argv(tree), cwd=tree, stdout=f, stderr=subprocess.DEVNULL,
                           check=True)
        return time.perf_counter() - start

    def alternate(self, first, second):
        """Runs first and second in turn; the medians of each and of the
        ratio of each pair."""
        a, b = [], []
        for _ in range(self.args.runs):
            a.append(first())
            b.append(second())
        ratio = statistics.median(x / y for x, y in zip(a, b))
        return statistics.median(a), statistics.median(b), ratio

    def peak_rss_kib(self, tree):
        self.fresh(self.out)
        result = subprocess.run(["/usr/bin/time", "-f", "%M"] + self.fendro_argv(), cwd=tree,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                check=True)
        return int(result.stderr.strip().splitlines()[-1])

    @staticmethod
    def write_calls(argv, cwd, stdout):
        """The write, writev and pwrite calls of the command and its children,
        counted by strace; None when strace is not installed."""
        if shutil.which("strace") is None:
            return None
        with tempfile.NamedTemporaryFile(prefix="fendro-strace-", suffix=".txt") as log:
            subprocess.run(["strace", "-f", "-c", "-o", log.name,
                            "-e", "trace=write,writev,pwrite64,pwritev"] + argv,
                           cwd=cwd, stdout=stdout, stderr=subprocess.DEVNULL, check=True)
            calls = 0
            for line in open(log.name):
                fields = line.split()
                if len(fields) >= 5 and re.fullmatch(r"p?writev?(64)?", fields[-1]):
                    calls += int(fields[3])
            return calls

    # ---- rows ----------------------------------------------------------------

    def row_cat(self):
        tree = self.tree(self.args.objects)
        ours, peer, ratio = self.alternate(lambda: self.run_fendro(tree), lambda: self.run_cat(tree))
        mb = self.input_bytes(tree) / 1e6
        return [("generator, %d objects (%.0f MB): wall time" % (self.args.objects, mb),
                 "cat of the same files", ratio, "<= 5",
                 "%.2f s against %.3f s" % (ours, peer))]

    def row_writes(self):
        tree = self.tree(self.args.objects)
        self.fresh(self.out)
        ours = self.write_calls(self.fendro_argv(), tree, subprocess.DEVNULL)
        if ours is None:
            return [("generator write calls", "(strace is not installed)", float("nan"), "", "")]
        # The generated text goes to no file; the console messages add a few
        # calls of their own.
        blocks = math.ceil(os.path.getsize(self.out) / (1 << 20))
        return [("generator write calls, %d objects" % self.args.objects,
                 "1 MiB blocks of its output file", ours / blocks, "about 1",
                 "%d calls for %d blocks" % (ours, blocks))]

    def row_memory(self):
        tree = self.tree(self.args.objects)
        kib = self.peak_rss_kib(tree)
        input_kib = self.input_bytes(tree) / 1024
        return [("generator peak resident memory, %d objects" % self.args.objects,
                 "size of the tree", kib / input_kib, "<= 2.5",
                 "%.0f MB for %.0f MB" % (kib / 1024, input_kib / 1024))]

    def row_growth(self):
        small, large = self.tree(self.args.objects), self.tree(self.args.large)
        ours, peer, ratio = self.alternate(lambda: self.run_fendro(large),
                                           lambda: self.run_fendro(small))
        step = self.args.large / self.args.objects
        rows = [("generator growth, %d to %d objects" % (self.args.objects, self.args.large),
                 "the smaller tree", ratio, "<= %.1f" % (step * 1.05),
                 "%.2f s against %.2f s" % (ours, peer))]
        ours, peer, ratio = self.alternate(lambda: self.run_fendro(large),
                                           lambda: self.run_cat(large))
        rows.append(("generator, %d objects (%.0f MB): wall time"
                     % (self.args.large, self.input_bytes(large) / 1e6),
                     "cat of the same files", ratio, "<= 6",
                     "%.2f s against %.3f s" % (ours, peer)))
        kib = self.peak_rss_kib(large)
        rows.append(("generator peak resident memory, %d objects" % self.args.large,
                     "size of the tree", kib / (self.input_bytes(large) / 1024), "<= 2.5",
                     "%.0f MB" % (kib / 1024)))
        return rows

    def row_levels(self):
        # The tracked allocator's debug levels under the generator: each
        # against level 0 (the default), alternating in one run.
        tree = self.tree(self.args.objects)
        rows = []
        for level in (1, 2):
            ours, peer, ratio = self.alternate(lambda: self.run_fendro(tree, level),
                                               lambda: self.run_fendro(tree, 0))
            rows.append(("generator at allocator level %d, %d objects" % (level, self.args.objects),
                         "the same at level 0", ratio, "",
                         "%.2f s against %.2f s" % (ours, peer)))
        return rows

    def table(self):
        rows = []
        for n in [int(x) for x in self.args.sizes.split(",")]:
            tree = self.tree(n)
            ours, peer, ratio = self.alternate(lambda: self.run_fendro(tree),
                                               lambda: self.run_cat(tree))
            rss = self.peak_rss_kib(tree)
            rows.append((n, ours, ratio, rss, self.input_bytes(tree) / 1024))
        base = rows[0][1]
        print("| objects | time / time at %d | time / cat | step growth | peak RSS / input |"
              % rows[0][0])
        print("|---|---|---|---|---|")
        prev = None
        for n, t, to_cat, rss, kib in rows:
            step = "%.2f" % (t / prev) if prev else ""
            print("| %d | %.2f | %.1f | %s | %.1f |" % (n, t / base, to_cat, step, rss / kib))
            prev = t


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("rows", nargs="*", metavar="ROW", help="one of: %s" % ", ".join(ROWS + ("table",)))
    p.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--objects", type=int, default=100000)
    p.add_argument("--large", type=int, default=1000000)
    p.add_argument("--sizes", default="1000,10000,100000")
    p.add_argument("--trees", help="keep the generated trees here")
    p.add_argument("--smoke", action="store_true",
                   help="a run that only shows the benchmark works: no targets printed")
    args = p.parse_args()
    unknown = [r for r in args.rows if r not in ROWS + ("table",)]
    if unknown:
        p.error("unknown rows: %s" % ", ".join(unknown))
    rows = args.rows or list(ROWS) + ["table"]
    if args.trees:
        os.makedirs(args.trees, exist_ok=True)
        trees = args.trees
    else:
        trees = tempfile.mkdtemp(prefix="fendro-genbench-")
    try:
        b = bench(args, trees)
        measured = []
        for row in rows:
            if row != "table":
                measured += getattr(b, "row_" + row)()
        if measured:
            print_rows(measured, "%.2f", args.smoke)
        if "table" in rows:
            b.table()
    finally:
        if not args.trees:
            shutil.rmtree(trees, ignore_errors=True)


if __name__ == "__main__":
    main()
