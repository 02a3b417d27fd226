#!/usr/bin/env python3
"""Plants each fault of a list, one at a time, and runs the fast suite against it.

The tree is copied to a scratch folder first (the files git tracks or would
track, or those of a commit with --commit), so the worktree is never touched, whatever happens to
this run. Each fault is written into the copy, built in the copy's own build
folder and tested with ctest without the long tests; the file is then put back.
A fault is caught when some test fails. A catch is weak when only the bench
signature fails (something changed, but no test says what) or only the games
against stockfish (they catch a fault when it happens to come up in play).

    tools/faults/plant_faults.py                      # the list beside this script
    tools/faults/plant_faults.py --commit 4dc8fad     # the suite of an older commit
    tools/faults/plant_faults.py --only probe-three-slots,king-term-sign
    tools/faults/plant_faults.py --check              # plant and build only
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
# Tests that notice a change without saying what it is, or only by chance.
WEAK_TESTS = {"BenchTool.TotalNodeCountIsTheRecordedSignature": "the bench signature",
              "velmora_match": "the match games"}
FAILED_LINE = re.compile(r"^\s*\d+ - (\S+) \((.*)\)$")


class Fault:
    def __init__(self, name, description, path, original, replacement):
        self.name = name
        self.description = description
        self.path = path
        self.original = original
        self.replacement = replacement


def unescape(text):
    return text.replace("\\n", "\n")


def read_faults(list_path):
    faults, current = [], None
    with open(list_path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            where = f"{list_path}:{number}"
            if line.startswith("## "):
                name, _, description = line[3:].partition(": ")
                current = Fault(name.strip(), description.strip(), None, None, None)
                faults.append(current)
            elif not line.strip() or line.startswith("#"):
                continue
            elif current is None:
                sys.exit(f"{where}: text before the first '## name: description' line")
            elif line.startswith("- "):
                current.original = unescape(line[2:])
            elif line.startswith("+ "):
                current.replacement = unescape(line[2:])
            elif current.path is None:
                current.path = line.strip()
            else:
                sys.exit(f"{where}: a fault has one file, one '- ' and one '+ ' line")
    names = set()
    for fault in faults:
        if None in (fault.path, fault.original, fault.replacement):
            sys.exit(f"{list_path}: fault {fault.name} lacks its file, '- ' or '+ ' line")
        if fault.name in names:
            sys.exit(f"{list_path}: fault {fault.name} is listed twice")
        names.add(fault.name)
    return faults


def run(command, cwd, log, timeout=None):
    """Runs a command in its own process group; returns (status, output, timed out)."""
    with open(log, "w", encoding="utf-8") as out:
        process = subprocess.Popen(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        try:
            status = process.wait(timeout=timeout)
            timed_out = False
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            status = process.wait()
            timed_out = True
        except BaseException:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise
    with open(log, encoding="utf-8", errors="replace") as f:
        return status, f.read(), timed_out


def copy_tree(target, commit):
    if commit:
        archive = subprocess.run(["git", "-C", REPO, "archive", commit], check=True, capture_output=True).stdout
        subprocess.run(["tar", "-x", "-C", target], input=archive, check=True)
        return
    tracked = subprocess.run(["git", "-C", REPO, "ls-files", "-z", "--cached", "--others", "--exclude-standard"], check=True, capture_output=True).stdout
    for path in tracked.decode().split("\0"):
        if path and os.path.isfile(os.path.join(REPO, path)):
            os.makedirs(os.path.join(target, os.path.dirname(path)), exist_ok=True)
            shutil.copy2(os.path.join(REPO, path), os.path.join(target, path))


def failed_tests(output):
    failed, listing = [], False
    for line in output.splitlines():
        if line.startswith("The following tests FAILED"):
            listing = True
        elif listing:
            match = FAILED_LINE.match(line)
            if match:
                failed.append(match.group(1))
    return failed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", default=os.path.join(HERE, "faults.txt"), help="the fault list")
    parser.add_argument("--commit", help="measure the suite of this commit instead of the working tree")
    parser.add_argument("--only", help="comma-separated names of the faults to plant")
    parser.add_argument("--jobs", type=int, default=6, help="build and test jobs (6)")
    parser.add_argument("--exclude", default="long", help="ctest labels left out, a regex ('long')")
    parser.add_argument("--timeout", type=int, default=300, help="seconds a suite run may take (300)")
    parser.add_argument("--check", action="store_true", help="plant and build each fault, run no tests")
    parser.add_argument("--keep", help="use this scratch folder and keep it (the build is reused)")
    args = parser.parse_args()

    faults = read_faults(args.list)
    if args.only:
        wanted = args.only.split(",")
        unknown = [name for name in wanted if name not in {f.name for f in faults}]
        if unknown:
            sys.exit(f"no such fault: {', '.join(unknown)}")
        faults = [f for f in faults if f.name in wanted]

    scratch = args.keep or tempfile.mkdtemp(prefix="velmora-faults-")
    try:
        return plant_all(faults, scratch, args)
    except KeyboardInterrupt:
        print("\ninterrupted", flush=True)
        return 130
    finally:
        if not args.keep:
            shutil.rmtree(scratch, ignore_errors=True)


def plant_all(faults, scratch, args):
    source = os.path.join(scratch, "tree")
    build = os.path.join(scratch, "build")
    logs = os.path.join(scratch, "logs")
    if os.path.isdir(source):
        shutil.rmtree(source)
    os.makedirs(source)
    os.makedirs(logs, exist_ok=True)
    copy_tree(source, args.commit)

    for fault in faults:
        path = os.path.join(source, fault.path)
        count = open(path, encoding="utf-8").read().count(fault.original) if os.path.isfile(path) else 0
        if count != 1:
            sys.exit(f"fault {fault.name}: the original text occurs {count} times in {fault.path}")

    # No link-time optimisation: the same program, rebuilt much faster after each plant.
    configure = ["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DVELMORA_TESTS=ON",
                 "-DVELMORA_LTO=OFF"]
    build_command = ["cmake", "--build", build, "-j", str(args.jobs)]
    test_command = ["ctest", "-j", str(args.jobs), "-LE", args.exclude]

    def build_and_test(tag):
        status, output, _ = run(configure, scratch, os.path.join(logs, tag + ".configure.log"))
        if status == 0:
            status, output, _ = run(build_command, scratch, os.path.join(logs, tag + ".build.log"))
        if status != 0:
            return "not built", output, 0.0
        if args.check:
            return "built", "", 0.0
        start = time.monotonic()
        status, output, timed_out = run(test_command, build, os.path.join(logs, tag + ".test.log"), args.timeout)
        seconds = time.monotonic() - start
        if timed_out:
            return "timed out", output, seconds
        return ("passed" if status == 0 else "failed"), output, seconds

    print(f"scratch tree {source}{' at ' + args.commit if args.commit else ''}", flush=True)
    result, output, seconds = build_and_test("baseline")
    if result not in ("passed", "built"):
        print(output[-4000:])
        sys.exit(f"the tree without a fault does not pass: {result}")
    print(f"without a fault: {result}" + (f", suite {seconds:.1f} s" if seconds else ""), flush=True)

    caught, survived, weak, broken = [], [], [], []
    started = time.monotonic()
    for number, fault in enumerate(faults, 1):
        path = os.path.join(source, fault.path)
        with open(path, encoding="utf-8") as f:
            pristine = f.read()
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(pristine.replace(fault.original, fault.replacement, 1))
            result, output, seconds = build_and_test(fault.name)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(pristine)
        failed = failed_tests(output)
        if result == "not built":
            broken.append(fault)
            verdict = "DOES NOT BUILD"
        elif result == "built":
            verdict = "builds"
        elif result == "timed out":
            caught.append(fault)
            verdict = "caught (the suite timed out)"
        elif result == "failed":
            caught.append(fault)
            shown = ", ".join(failed[:3]) + (f" and {len(failed) - 3} more" if len(failed) > 3 else "")
            if failed and all(name in WEAK_TESTS for name in failed):
                weak.append(fault)
                verdict = "caught only by " + " and ".join(WEAK_TESTS[name] for name in failed)
            else:
                verdict = "caught: " + shown
        else:
            survived.append(fault)
            verdict = "SURVIVED"
        print(f"[{number}/{len(faults)}] {fault.name} ({fault.path}): {verdict}", flush=True)

    print(f"\n{len(faults)} faults in {time.monotonic() - started:.0f} s", flush=True)
    if broken:
        print("did not build: " + ", ".join(f.name for f in broken))
    if args.check:
        return 1 if broken else 0
    tested = len(caught) + len(survived)
    if tested:
        print(f"caught {len(caught)} of {tested} ({100.0 * len(caught) / tested:.0f}%), "
              f"{len(weak)} of them only by the bench signature or the match games")
    for fault in weak:
        print(f"  weak catch: {fault.name}: {fault.description}")
    for fault in survived:
        print(f"  survived: {fault.name}: {fault.description}")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
