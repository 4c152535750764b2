"""The table of measurements the merge and generator benchmarks print."""


def print_rows(rows, ratio_format, smoke):
    """rows: (measurement, peer, ratio, target, figures). A smoke run (tiny
    inputs, one run) shows only that the benchmark works: it says so, and
    no target or verdict stands beside its figures."""
    if smoke:
        print("smoke run: one run on a tiny input; the figures are no measurement")
        print("| measurement | peer | ratio | figures |")
        print("|---|---|---|---|")
        for what, peer, ratio, _target, figures in rows:
            print(("| %s | %s | " + ratio_format + " | %s |") % (what, peer, ratio, figures))
        return
    print("| measurement | peer | ratio | target | figures |")
    print("|---|---|---|---|---|")
    for what, peer, ratio, target, figures in rows:
        print(("| %s | %s | " + ratio_format + " | %s | %s |") % (what, peer, ratio, target, figures))
