#!/usr/bin/env python3
"""What a large Hash costs the engine, measured as a GUI would see it.

For each size: the time from "setoption name Hash" to "readyok" beside the
floor (floor.c: map and zero as many bytes of fresh memory), the resident and
huge-page memory after the resize, the time from "setoption name Clear Hash"
to "readyok" beside the floor's second pass, eight consecutive timed moves of
an opening right after the resize, how long "stop" takes to answer when sent
5 ms into "go infinite", and the nodes per second of a one-second search right
after the resize, run at the same moment as the same search with Hash 16.

    tools/hash_bench/hash_bench.py --engine build/velmora --sizes 16,1024,4096
"""

import argparse
import os
import re
import select
import statistics
import subprocess
import sys
import tempfile
import time

OPENING = "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6".split()
TIMED_GO = "go wtime 1000 btime 1000"
BUDGET_MS = 15  # what the engine allows itself for 1000 ms and 40 moves to go
REPLY_S = 60.0


class Engine:
    def __init__(self, path, cpu):
        command = [path] if cpu is None else ["taskset", "-c", str(cpu), path]
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.pending = b""
        self.send("uci")
        self.read_until("uciok")
        self.ready()

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())

    def read_until(self, prefix, timeout_s=REPLY_S):
        """Lines up to and including the first one that starts with prefix."""
        lines = []
        deadline = time.monotonic() + timeout_s
        while True:
            while b"\n" in self.pending:
                raw, self.pending = self.pending.split(b"\n", 1)
                lines.append(raw.decode())
                if lines[-1].startswith(prefix):
                    return lines
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                sys.exit(f"no '{prefix}' within {timeout_s} s")
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                sys.exit(f"the engine closed its output before '{prefix}'")
            self.pending += chunk

    def ready(self):
        self.send("isready")
        self.read_until("readyok")

    def timed(self, command):
        """Sends the command and "isready"; milliseconds until "readyok"."""
        started = time.monotonic()
        self.send(command)
        self.ready()
        return (time.monotonic() - started) * 1e3

    def search(self, go_line):
        """Milliseconds from "go" to "bestmove", and the lines in between."""
        started = time.monotonic()
        self.send(go_line)
        lines = self.read_until("bestmove")
        return (time.monotonic() - started) * 1e3, lines

    def memory_mb(self):
        """Resident and huge-page megabytes of the engine's process."""
        fields = {}
        with open(f"/proc/{self.proc.pid}/smaps_rollup") as f:
            for line in f:
                name, _, rest = line.partition(":")
                fields[name] = rest.split()[0] if rest.split() else "0"
        return int(fields.get("Rss", 0)) // 1024, int(fields.get("AnonHugePages", 0)) // 1024

    def quit(self):
        self.send("quit")
        self.proc.wait(timeout=REPLY_S)


def build_floor(folder):
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "floor.c")
    binary = os.path.join(folder, "floor")
    subprocess.run(["cc", "-O2", "-o", binary, source], check=True)
    return binary


def floor(binary, megabytes, huge, cpu):
    command = [binary, str(megabytes)] + (["huge"] if huge else [])
    if cpu is not None:
        command = ["taskset", "-c", str(cpu)] + command
    first, second, _, _ = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    return float(first), float(second)


def stop_latency(engine):
    """Milliseconds from "stop", sent 5 ms into "go infinite", to "bestmove"."""
    engine.send("position startpos")
    engine.send("go infinite")
    time.sleep(0.005)
    started = time.monotonic()
    engine.send("stop")
    engine.read_until("bestmove")
    return (time.monotonic() - started) * 1e3


def last_nps(lines):
    infos = [re.match(r"info depth \d+ time (\d+) nodes (\d+) ", line) for line in lines]
    infos = [m for m in infos if m and int(m.group(1)) > 0]
    if not infos:
        return 0
    return int(infos[-1].group(2)) * 1000 // int(infos[-1].group(1))


def paired_nps(path, megabytes, cpus):
    """Nodes per second of a one-second search right after the resize, and of
    the same search with Hash 16 run at the same moment."""
    engines = [Engine(path, cpus[0]), Engine(path, cpus[1])]
    engines[0].timed("setoption name Hash value 16")
    engines[1].timed(f"setoption name Hash value {megabytes}")
    for e in engines:
        e.send("position startpos")
        e.send("go infinite")
    time.sleep(1.0)
    for e in engines:
        e.send("stop")
    result = [last_nps(e.read_until("bestmove")) for e in engines]
    for e in engines:
        e.quit()
    return result


def one_run(path, floor_binary, megabytes, cpus):
    row = {}
    e = Engine(path, cpus[0])
    row["resize"] = e.timed(f"setoption name Hash value {megabytes}")
    row["rss"], row["huge"] = e.memory_mb()
    # A program that cannot hold the request takes a smaller table: the largest
    # power of two that the resident size holds. The floor zeroes that much.
    row["taken"] = 1 << (max(1, row["rss"]).bit_length() - 1)
    row["floor"], row["floor_second"] = floor(floor_binary, row["taken"], False, cpus[0])
    row["floor_huge"], _ = floor(floor_binary, row["taken"], True, cpus[0])
    moves = []
    for ply in range(8):
        e.send("position startpos moves " + " ".join(OPENING[:ply]))
        moves.append(e.search(TIMED_GO)[0])
    row["moves"] = moves
    row["clear"] = e.timed("setoption name Clear Hash")
    row["rss_after_clear"], _ = e.memory_mb()
    row["stop_after_clear"] = stop_latency(e)
    e.quit()

    e = Engine(path, cpus[0])
    e.timed(f"setoption name Hash value {megabytes}")
    row["stop"] = stop_latency(e)
    e.quit()

    row["nps16"], row["nps"] = paired_nps(path, megabytes, cpus)
    row["ratio"] = 100 * row["nps"] / max(1, row["nps16"])
    return row


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", default="build/velmora")
    parser.add_argument("--sizes", default="16,1024,4096")
    parser.add_argument("--runs", type=int, default=3, help="runs per size; medians are printed")
    parser.add_argument("--cpus", default=None, help="two CPUs to pin to, e.g. 3,4")
    args = parser.parse_args()
    cpus = [int(c) for c in args.cpus.split(",")] if args.cpus else [None, None]
    with open("/sys/kernel/mm/transparent_hugepage/enabled") as f:
        print("transparent huge pages:", f.read().strip())
    with tempfile.TemporaryDirectory() as folder:
        floor_binary = build_floor(folder)
        for megabytes in [int(s) for s in args.sizes.split(",")]:
            runs = [one_run(args.engine, floor_binary, megabytes, cpus) for _ in range(args.runs)]
            med = lambda key: statistics.median(r[key] for r in runs)
            print(f"\nHash {megabytes}: took {runs[0]['taken']} MB ({args.runs} runs, medians; ms unless said)")
            print(f"  resize to readyok   {med('resize'):8.1f}   floor {med('floor'):.1f}"
                  f" (with huge pages {med('floor_huge'):.1f})")
            print(f"  Clear Hash          {med('clear'):8.1f}   floor's second pass {med('floor_second'):.1f}")
            print(f"  resident after      {med('rss'):6.0f} MB   of it huge pages {med('huge'):.0f} MB;"
                  f" after Clear Hash {med('rss_after_clear'):.0f} MB")
            for r in runs:
                print("  eight moves         " + " ".join(f"{t:.0f}" for t in r["moves"])
                      + f"   (budget {BUDGET_MS}, worst {max(r['moves']) - BUDGET_MS:+.0f})")
            print(f"  stop latency        {max(r['stop'] for r in runs):8.1f}   worst after resize;"
                  f" after Clear Hash {max(r['stop_after_clear'] for r in runs):.1f}")
            print(f"  nps, 1 s search     {med('nps'):8.0f}   Hash 16 at the same moment {med('nps16'):.0f};"
                  f" ratio {med('ratio'):.0f}% (runs: " + " ".join(f"{r['ratio']:.0f}" for r in runs) + ")")


if __name__ == "__main__":
    main()
