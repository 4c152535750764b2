#!/usr/bin/env python3
"""Writes a deterministic, realistic UIL include tree for the benchmarks.

  genTree.py uil  <dir> --files N --megabytes M [--kbv] [--depth D]
      A top-level main.uil (main.kbv with --kbv) and N-1 included files of
      about M megabytes in all: modules, values, procedures, object sections,
      comments, lines over 139 characters, empty string literals, files
      included twice, and files found only through the -I directory inc/.
      --depth D makes a chain D files deep instead of a wide tree.
  genTree.py cpp  <dir> --files N --megabytes M
      The same tree for the C preprocessor: #include "x" with include guards.
  genTree.py large <dir> --megabytes M
      One file main.uil of M megabytes without includes: the lines of the
      UIL tree's files, a block of them repeated.
  genTree.py forms <dir> --objects N
      A form-handler source with handler files two levels deep, N objects in
      all, many names over 30 characters.
The same arguments always give the same bytes.
"""
import argparse
import os
import random


def body_lines(rnd, index, target_bytes):
    """Lines of one UIL file of about target_bytes."""
    lines = []
    size = 0
    n = 0
    while size < target_bytes:
        kind = n % 8
        if kind == 0:
            line = "! section %d of file %d: %s" % (n, index, "comment text " * rnd.randint(1, 6))
        elif kind == 1:
            line = "value v_%d_%d : %d;" % (index, n, rnd.randint(0, 99999))
        elif kind == 2:
            line = "value s_%d_%d : compound_string('%s');" % (index, n, "label " * rnd.randint(1, 4))
        elif kind == 3:
            line = "value e_%d_%d : \"\";" % (index, n)
        elif kind == 4:
            # a long line, cut into pieces by the merge
            line = "value long_%d_%d : '%s';" % (index, n, "x" * rnd.randint(140, 320))
        elif kind == 5:
            line = "object o_%d_%d : XmPushButton {" % (index, n)
        elif kind == 6:
            line = "    arguments { XmNlabelString = compound_string('button %d'); XmNx = %d; };" % (
                n, rnd.randint(0, 500))
        else:
            line = "};"
        lines.append(line)
        size += len(line) + 1
        n += 1
    return lines


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def tree_shape(files, depth):
    """children[i] = the files file i includes."""
    children = {i: [] for i in range(files)}
    if depth:
        for i in range(files - 1):
            children[i].append(i + 1)
        return children
    fan = 40
    for i in range(1, files):
        children[(i - 1) // fan].append(i)
    return children


def uil_tree(args):
    rnd = random.Random(1)
    per_file = args.megabytes * 1024 * 1024 // args.files
    children = tree_shape(args.files, args.depth)
    ext = "kbv" if args.kbv else "uil"
    for i in range(args.files):
        name = "main.%s" % ext if i == 0 else "f%04d.%s" % (i, ext)
        # every tenth file lives only in the -I directory
        where = "inc" if i % 10 == 5 else "."
        out = []
        if i == 0:
            out += ["module bench", "    version = 'v1.0'", "    names = case_insensitive",
                    "procedure", "    bench_cb(integer);"]
        else:
            out += ["module m%d" % i, "names = case_insensitive"]
        for child in children[i]:
            cname = "f%04d.%s" % (child, ext)
            inc = "INCLUDE %s" % cname if args.kbv else "include file '%s';" % cname
            out.append(inc)
            if not args.kbv and child % 7 == 0:
                out.append(inc)  # included twice: merged once
        out += body_lines(rnd, i, per_file)
        out.append("end module;")
        write(os.path.join(args.dir, where, name), "\n".join(out) + "\n")


def cpp_tree(args):
    rnd = random.Random(1)
    per_file = args.megabytes * 1024 * 1024 // args.files
    children = tree_shape(args.files, args.depth)
    for i in range(args.files):
        name = "main.h" if i == 0 else "f%04d.h" % i
        guard = "GUARD_%d" % i
        out = ["#ifndef %s" % guard, "#define %s" % guard]
        for child in children[i]:
            out.append('#include "f%04d.h"' % child)
            if child % 7 == 0:
                out.append('#include "f%04d.h"' % child)
        # the same text as the UIL tree, without what cpp would take as its own
        out += [l.replace("'", "_").replace("!", "//") for l in body_lines(rnd, i, per_file)]
        out.append("#endif")
        write(os.path.join(args.dir, name), "\n".join(out) + "\n")


def large_file(args):
    """One UIL file of --megabytes, written a block at a time so that even a
    file of gigabytes is made quickly."""
    rnd = random.Random(3)
    block = "\n".join(body_lines(rnd, 1, 1 << 20)) + "\n"
    head = "module large\nnames = case_insensitive\n"
    path = os.path.join(args.dir, "main.uil")
    os.makedirs(args.dir, exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(head)
        written = len(head)
        while written < args.megabytes * (1 << 20):
            f.write(block)
            written += len(block)
        f.write("end module;\n")


def handler_object(name, title, reference, x, id_start):
    return ["object %s : QarnFormHandler" % name, "{", "    arguments", "    {",
            "        handler_title = \"%s\";" % title,
            "        handler_reference = \"%s\";" % reference,
            "        handler_x = %d;" % x,
            "        handler_id_start = %d;" % id_start,
            "    }", "};"]


def handler_file(rnd, atoms, nested):
    """A handler file: values, a title form reaching every atom (and the
    nested handler), the atoms, and one atom the title does not reach."""
    title = "title_form_with_a_rather_long_descriptive_name"
    out = ["include file 'handler_declarations.uil.h';"]
    out += ["value k_identifier_for_atom_number_%03d : %d;" % (a, a) for a in range(atoms)]
    out += ["object %s : QarnForm" % title, "{", "    arguments", "    {", "    }", "    controls", "    {"]
    out += ["        user_defined atom_with_a_long_descriptive_name_%03d;" % a for a in range(atoms)]
    if nested:
        out.append("        user_defined nested_handler;")
    out += ["    }", "};"]
    for a in range(atoms + 1):
        out += ["object atom_with_a_long_descriptive_name_%03d : QarnLabel" % a, "{", "    arguments", "    {",
                "        atom_id = k_identifier_for_atom_number_%03d;" % min(a, atoms - 1),
                "        atom_x = %d;" % rnd.randint(0, 400),
                "        atom_y = %d;" % rnd.randint(0, 400),
                "    }", "};"]
    if nested:
        out += handler_object("nested_handler", title, nested, 5, 100)
    return out


def forms_tree(args):
    """A form-handler source whose handlers each name a handler file that has
    a handler of its own: two levels, about --objects objects in all."""
    rnd = random.Random(2)
    atoms = 50
    per_handler = 2 * (atoms + 2) + 2
    handlers = max(1, args.objects // per_handler)
    top = ["! the form-handler source of the generator benchmark"]
    for h in range(handlers):
        top += handler_object("handler_%05d" % h, "title_form_with_a_rather_long_descriptive_name",
                              "level1_%05d.uil" % h, h, 1000 * h)
    write(os.path.join(args.dir, "forms.uil"), "\n".join(top) + "\n")
    # named by every handler file's include line; the generated file keeps one
    write(os.path.join(args.dir, "handler_declarations.uil.h"), "! declarations shared by the handler files\n")
    for h in range(handlers):
        write(os.path.join(args.dir, "level1_%05d.uil" % h),
              "\n".join(handler_file(rnd, atoms, "level2_%05d.uil" % h)) + "\n")
        write(os.path.join(args.dir, "level2_%05d.uil" % h),
              "\n".join(handler_file(rnd, atoms, None)) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kind", choices=["uil", "cpp", "large", "forms"])
    parser.add_argument("dir")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--megabytes", type=int, default=50)
    parser.add_argument("--depth", type=int, default=0)
    parser.add_argument("--kbv", action="store_true")
    parser.add_argument("--objects", type=int, default=1000)
    args = parser.parse_args()
    if args.depth:
        args.files = args.depth
    {"uil": uil_tree, "cpp": cpp_tree, "large": large_file, "forms": forms_tree}[args.kind](args)


if __name__ == "__main__":
    main()
