#!/usr/bin/python3
"""Times zelk on the generated workloads: wall time, peak RSS and the share of
each phase, optionally side by side with another build of zelk.

  run_workload.py --zelk build/apps/zelk [--baseline /tmp/zelk_old] [--runs 3]
                  [--scratch /tmp/zelk_workload] [--workload many|rate|both]

The workloads are written by make_workload.py into the scratch folder the
first time (about 550 MB; they are not part of the source tree). Runs of the
two builds alternate, and the minimum wall time of each is reported, since
the machine may be shared (CPU time, user and system, varies less there).
The phase shares come from one run under
`perf record` (where perf is installed), grouped by function name. With a
baseline, the three output files of both builds are compared byte for byte.
Run with Debian's /usr/bin/python3 (the generator needs numpy)."""
import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
OUTPUTS = ["result_zelk.txt", "zelk.msg", "zelk.log"]

# Function names, as perf reports them, and the phase they belong to; the
# first match wins.
PHASES = [
    ("shift search", r"shift_sums"),
    ("spline resampling",
     r"spline|solve_[0-9]|sweep_[0-9]|walk_[0-9]|solve_group|SharedX|share_x|form_coefficients|::evaluate\b"),
    ("corridor widening",
     r"curve_value_at|widen|GridSegments|segment_values|times_follow|times_ascend|times_never_fall|same_times"),
    ("mean and deviation", r"mean_experiment_curve|finish_"),
    ("corridor and rating", r"rate_corridor|corridor_score|rate_signal|cross_correlation|pow"),
    ("reading", r"scan_|read_|next_token|number|column|line_reader|require_finite|from_chars|strto|memchr"),
    ("filter", r"cfc_filter|apply_cfc_plan|filter_pass|filter_curves"),
    ("kernel (page faults, I/O)", r"^\[k\]"),
]


def workload_folder(scratch, kind):
    folder = os.path.join(scratch, kind)
    if not os.path.exists(os.path.join(folder, "workload.ctl")):
        print(f"writing the {kind} workload into {folder} ...", flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make_workload.py"), kind, folder], check=True)
    return folder


def curve_bytes(folder):
    return sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder) if f.endswith(".tab"))


def run_once(zelk, folder, out_dir, prefix=()):
    """Runs zelk in the workload's folder; returns wall s, CPU s, peak RSS KB."""
    env = dict(os.environ, INST_PATH=os.path.join(SOURCE, "inst"))
    start = time.monotonic()
    # -p: the rating alone. The HTML report with its charts is timed apart
    # (bench/images); builds from before it wrote none.
    process = subprocess.Popen(list(prefix) + [os.path.abspath(zelk), "workload.ctl", "-p"], cwd=folder, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{zelk} failed on {folder}")
    if out_dir:
        os.makedirs(out_dir, exist_ok=True)
        for name in OUTPUTS:
            shutil.copy(os.path.join(folder, name), os.path.join(out_dir, name))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def phase_shares(zelk, folder):
    if shutil.which("perf") is None:
        return None
    with tempfile.TemporaryDirectory() as scratch:
        data = os.path.join(scratch, "perf.data")
        run_once(zelk, folder, None, ["perf", "record", "-q", "-e", "task-clock", "-F", "999", "-o", data])
        report = subprocess.run(["perf", "report", "-i", data, "--no-children", "--sort", "symbol", "--stdio"],
                                capture_output=True, text=True).stdout
    shares = {}
    for line in report.splitlines():
        match = re.match(r"\s*([0-9.]+)%\s+(\[.\])\s+(.*?)\s*(-\s+-\s*)?$", line)
        if not match:
            continue
        share, space, symbol = float(match.group(1)), match.group(2), match.group(3)
        name = symbol if space == "[.]" else "[k] " + symbol
        phase = next((p for p, pattern in PHASES if re.search(pattern, name)), "other")
        shares[phase] = shares.get(phase, 0.0) + share
    return shares


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--zelk", required=True)
    parser.add_argument("--baseline")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--scratch", default=os.path.join(tempfile.gettempdir(), "zelk_workload"))
    parser.add_argument("--workload", choices=["many", "rate", "both"], default="both")
    args = parser.parse_args()

    builds = [("zelk", args.zelk)] + ([("baseline", args.baseline)] if args.baseline else [])
    kinds = ["many", "rate"] if args.workload == "both" else [args.workload]
    for kind in kinds:
        folder = workload_folder(args.scratch, kind)
        size = curve_bytes(folder)
        best = {}
        for _ in range(args.runs):
            for label, zelk in builds:
                wall, cpu, rss = run_once(zelk, folder, os.path.join(args.scratch, "out", kind, label))
                old = best.get(label, (float("inf"), float("inf"), 0))
                best[label] = (min(old[0], wall), min(old[1], cpu), max(old[2], rss))
        print(f"\n== {kind}: {size / 1e6:.0f} MB of curve files, minimum of {args.runs} alternating runs")
        for label, _ in builds:
            wall, cpu, rss = best[label]
            print(f"  {label:9s} wall {wall:7.2f} s   CPU {cpu:7.2f} s   peak RSS {rss * 1024 / 1e6:6.0f} MB "
                  f"({rss * 1024 / size:.2f}x the files)")
        if args.baseline:
            wall = best["baseline"][0] / best["zelk"][0]
            cpu = best["baseline"][1] / best["zelk"][1]
            print(f"  speedup {wall:.2f}x wall, {cpu:.2f}x CPU")
            same = all(filecmp.cmp(os.path.join(args.scratch, "out", kind, "zelk", n),
                                   os.path.join(args.scratch, "out", kind, "baseline", n), shallow=False)
                       for n in OUTPUTS)
            print("  outputs " + ("byte-identical" if same else "DIFFER"))
        shares = {label: phase_shares(zelk, folder) for label, zelk in builds}
        if all(s is not None for s in shares.values()):
            print("  share of the run (perf, task clock):")
            phases = [p for p, _ in PHASES] + ["other"]
            print("    " + " " * 28 + "".join(f"{label:>10s}" for label, _ in builds))
            for phase in phases:
                print(f"    {phase:28s}" + "".join(f"{shares[label].get(phase, 0.0):9.1f}%" for label, _ in builds))


if __name__ == "__main__":
    main()
