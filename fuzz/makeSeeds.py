#!/usr/bin/env python3
"""Writes the merge fuzzer's seed corpus from the golden test trees and the
demo application: one seed per tree, in the fuzzer's input layout."""
import os
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
out = os.path.join(root, "fuzz", "corpus", "merge")
os.makedirs(out, exist_ok=True)

def files_of(tree):
    found = []
    for dirpath, _, names in os.walk(tree):
        for n in sorted(names):
            found.append(os.path.join(dirpath, n))
    return sorted(found)

trees = [os.path.join(root, "tests", "golden", d, "tree") for d in sorted(os.listdir(os.path.join(root, "tests", "golden")))]
trees.append(os.path.join(root, "examples", "app"))
count = 0
for t in trees:
    if not os.path.isdir(t):
        continue
    parts = [open(f, "rb").read()[:4000] for f in files_of(t)[:4]]
    if not parts:
        continue
    for control in (0, 1, 4 | 8):
        seed = bytes([control]) + b"\n%%\n".join(parts)
        name = "%s-%d" % (os.path.basename(os.path.dirname(t)) if t.endswith("tree") else "example", control)
        open(os.path.join(out, name), "wb").write(seed)
        count += 1
print("%d seeds in %s" % (count, out))
