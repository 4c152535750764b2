#!/usr/bin/env python3
"""Generator benchmark: form-handler trees of 1,000, 10,000 and 100,000
objects across handler files two levels deep, many names over 30
characters, run through fendro. Each size is measured alternately with cat
of the same tree (reading the bytes once, the peer), median of --runs.

  bench/generatorBench.py [--build build] [--runs 5] [--sizes 1000,10000,100000]

Prints the time of each size as a ratio to the smallest size (the growth
curve; 10x the objects should cost at most 12x the time), the ratio to cat,
and the peak resident memory against the size of the input.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(argv, cwd, out=None):
    start = time.perf_counter()
    if out:
        with open(out, "wb") as f:
            subprocess.run(argv, cwd=cwd, stdout=f, stderr=subprocess.DEVNULL, check=True)
    else:
        subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--sizes", default="1000,10000,100000")
    args = p.parse_args()
    fendro = os.path.realpath(os.path.join(args.build, "launcher", "fendro"))
    work = tempfile.mkdtemp(prefix="fendro-genbench-")
    rows = []
    for n in [int(x) for x in args.sizes.split(",")]:
        tree = os.path.join(work, str(n))
        subprocess.run([sys.executable, os.path.join(HERE, "genTree.py"), "forms", tree, "--objects", str(n)],
                       check=True)
        files = sorted(os.path.join(tree, f) for f in os.listdir(tree))
        input_bytes = sum(os.path.getsize(f) for f in files)
        out = os.path.join(work, "out.uil")
        ours, peer = [], []
        for _ in range(args.runs):
            if os.path.exists(out):
                os.remove(out)
            ours.append(timed([fendro, "forms.uil", out, "1"], tree))
            if os.path.exists(out + ".cat"):
                os.remove(out + ".cat")
            peer.append(timed(["cat"] + files, tree, out + ".cat"))
        if os.path.exists(out):
            os.remove(out)
        rss = subprocess.run(["/usr/bin/time", "-f", "%M", fendro, "forms.uil", out, "1"], cwd=tree,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
        rss_kib = int(rss.stderr.strip().splitlines()[-1])
        leftovers = [f for f in os.listdir(tree) if f.startswith("fendrotmp")]
        if leftovers:
            sys.exit("temporary files left behind: %s" % leftovers)
        rows.append((n, statistics.median(ours), statistics.median(peer), rss_kib, input_bytes / 1024))
    base = rows[0][1]
    print("| objects | time / time at %d | time / cat | step growth | peak RSS / input |" % rows[0][0])
    print("|---|---|---|---|---|")
    prev = None
    for n, t, c, rss, kib in rows:
        step = "%.2f" % (t / prev) if prev else ""
        print("| %d | %.2f | %.1f | %s | %.1f |" % (n, t / base, t / c, step, rss / kib))
        prev = t
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
