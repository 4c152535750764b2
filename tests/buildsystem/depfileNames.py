#!/usr/bin/env python3
"""The dependency file as GNU make and Ninja read it back, for awkward names.

For each name of the table, a folder of that name holds an include file
found through -I, and the output carries the name too. A hand-written
build.ninja and a hand-written Makefile each run fendro with FENDRO_DEPFILE
and must then: list exactly the files read (ninja -t deps), have nothing
to do, rebuild after the include is touched, and rebuild, without
stopping, after the include is removed along with its file.

Usage: depfileNames.py <fendro launcher>
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

# Every character the README lists as written with an escape, and the
# plain ones Make or Ninja might take for syntax.
NAMES = [
    "plain",
    "a b",
    "two  spaces",
    "hash#1",
    "dollar$HOME",
    "C:drive",
    "co:lon",
    "back\\slash",
    "back\\ space",
    "par(en)s",
    "{brace},comma",
    "bang!at@plus+tilde~",
    "close]bracket",
    "\u00e9t\u00e9",
]

FENDRO = os.path.realpath(sys.argv[1])
failures = []


def fail(name, tool, what):
    failures.append("%r (%s): %s" % (name, tool, what))


def run(argv, cwd, check=True):
    r = subprocess.run(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if check and r.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(argv), r.returncode, r.stdout))
    return r


def make_word(name):
    # The spelling the dependency file uses, for the hand-written rule: the
    # backslashes before a space doubled, then the space escaped.
    word = re.sub(r"(\\*) ", lambda m: m.group(1) * 2 + "\\ ", name)
    return word.replace("$", "$$").replace("#", "\\#").replace(":", "\\:")


def ninja_path(name):
    return name.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


def setup(work, name):
    inc = os.path.join(work, "src", name)
    os.makedirs(inc)
    with open(os.path.join(work, "src", "main.uil"), "w") as f:
        f.write("module m\ninclude file 'inc.uil';\nvalue main_value : 1;\n")
    with open(os.path.join(inc, "inc.uil"), "w") as f:
        f.write("value inc_value : 2;\n")
    return inc


def touch_later(path, than):
    # Newer than the output, however fine the file system's clock is.
    while os.stat(path).st_mtime_ns <= os.stat(than).st_mtime_ns:
        time.sleep(0.01)
        os.utime(path)


def remove_include(work, inc, output):
    main = os.path.join(work, "src", "main.uil")
    with open(main, "w") as f:
        f.write("module m\nvalue main_value : 1;\n")
    touch_later(main, os.path.join(work, output))
    os.remove(os.path.join(inc, "inc.uil"))


def merged(work, output):
    with open(os.path.join(work, output)) as f:
        return f.read()


def check_ninja(name):
    work = tempfile.mkdtemp(prefix="fendro-depnames-")
    try:
        inc = setup(work, name)
        output = name + ".uil"
        command = "FENDRO_DEPFILE=$out.d %s -I%s src/main.uil $out 1 >/dev/null" % (
            shlex.quote(FENDRO), shlex.quote(inc))
        with open(os.path.join(work, "build.ninja"), "w") as f:
            f.write("rule merge\n  command = %s\n  depfile = $out.d\n  deps = gcc\n"
                    "build %s: merge\n" % (command.replace("$", "$$").replace("$$out", "$out"),
                                          ninja_path(output)))
        run(["ninja"], work)
        deps = run(["ninja", "-t", "deps", output], work).stdout.splitlines()
        read = [line[4:] for line in deps[1:] if line.startswith("    ")]
        expected = [os.path.join(work, "src", "main.uil"), os.path.join(inc, "inc.uil")]
        if read != expected:
            fail(name, "ninja", "deps %r, expected %r" % (read, expected))
        if "no work to do" not in run(["ninja"], work).stdout:
            fail(name, "ninja", "work to do after a build")
        touch_later(os.path.join(inc, "inc.uil"), os.path.join(work, output))
        if "no work to do" in run(["ninja", "-n"], work).stdout:
            fail(name, "ninja", "the include touched: nothing to do")
        run(["ninja"], work)
        remove_include(work, inc, output)
        r = run(["ninja"], work, check=False)
        if r.returncode != 0 or "inc_value" in merged(work, output):
            fail(name, "ninja", "the include removed: %s" % r.stdout.strip())
        if "no work to do" not in run(["ninja"], work).stdout:
            fail(name, "ninja", "work to do after the removal")
    finally:
        shutil.rmtree(work)


def check_make(name):
    work = tempfile.mkdtemp(prefix="fendro-depnames-")
    try:
        inc = setup(work, name)
        output = name + ".uil"
        recipe = "FENDRO_DEPFILE=out.d %s -I%s src/main.uil %s 1 >/dev/null" % (
            shlex.quote(FENDRO), shlex.quote(inc), shlex.quote(output))
        with open(os.path.join(work, "Makefile"), "w") as f:
            f.write("%s:\n\t%s\n-include out.d\n" % (make_word(output), recipe.replace("$", "$$")))
        run(["make", "-s"], work)
        if run(["make", "-q"], work, check=False).returncode != 0:
            fail(name, "make", "not up to date after a build")
        touch_later(os.path.join(inc, "inc.uil"), os.path.join(work, output))
        if run(["make", "-q"], work, check=False).returncode == 0:
            fail(name, "make", "the include touched: up to date")
        run(["make", "-s"], work)
        touch_later(os.path.join(work, "src", "main.uil"), os.path.join(work, output))
        if run(["make", "-q"], work, check=False).returncode == 0:
            fail(name, "make", "the input touched: up to date")
        run(["make", "-s"], work)
        remove_include(work, inc, output)
        r = run(["make", "-s"], work, check=False)
        if r.returncode != 0 or "inc_value" in merged(work, output):
            fail(name, "make", "the include removed: %s" % r.stdout.strip())
        if run(["make", "-q"], work, check=False).returncode != 0:
            fail(name, "make", "not up to date after the removal")
    finally:
        shutil.rmtree(work)


for name in NAMES:
    for tool, check in (("ninja", check_ninja), ("make", check_make)):
        try:
            check(name)
        except RuntimeError as e:
            fail(name, tool, str(e).strip())
for line in failures:
    print("FAIL " + line)
if failures:
    sys.exit(1)
print("every name read back by ninja and make (%d names)" % len(NAMES))
