#!/usr/bin/env python3
"""Plays Velmora against stockfish over UCI, with a second stockfish as referee.

Every move of either side, every PV Velmora prints and the format of its info
lines are checked against the referee; Velmora's clock is kept here, so time
losses and overshoots of its own budget show up. Exits 1 on any failure.
"""

import argparse
import collections
import datetime
import os
import re
import selectors
import signal
import subprocess
import sys
import time

OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6",
    "d2d4 d7d5 c2c4",
    "c2c4 e7e5",
    "e2e4 c7c5",
    "d2d4 g8f6 c2c4 e7e6",
    "e2e4 e7e6 d2d4 d7d5",
    "g1f3 d7d5 g2g3",
    "e2e4 c7c6 d2d4 d7d5",
]

MOVE = r"[a-h][1-8][a-h][1-8][qrbn]?"
INFO_RE = re.compile(
    r"info depth \d+"
    r"(?: time \d+ nodes \d+ score (?:cp|mate) -?\d+ pv((?: " + MOVE + r")+))? ?")
BESTMOVE_RE = re.compile(r"bestmove (" + MOVE + r")(?: ponder (" + MOVE + r"))? ?")

HANDSHAKE_S = 10.0
SF_MOVE_S = 60.0
REFEREE_S = 30.0
QUIT_S = 5.0
# What a match manager allows beyond the clock for the pipe and a busy machine:
# late in a game a move gets a few milliseconds, and a loaded two-core machine or
# an emulator can deliver it that late; an engine that ignores its clock
# overshoots by far more.
TIME_MARGIN_MS = 50.0


class Failure(Exception):
    """A game failed; `termination` goes into the PGN."""

    def __init__(self, message, termination="rules infraction"):
        super().__init__(message)
        self.termination = termination


class Exited(Exception):
    pass


class Timeout(Exception):
    pass


def position_cmd(moves):
    return "position startpos" + (" moves " + " ".join(moves) if moves else "")


def describe_status(rc):
    if rc is None:
        return "still running"
    if rc < 0:
        try:
            return "killed by " + signal.Signals(-rc).name
        except ValueError:
            return "killed by signal %d" % -rc
    return "exit status %d" % rc


class Engine:
    """A UCI process whose output is only ever read with a deadline."""

    def __init__(self, name, path, emulator=""):
        self.name = name
        self.proc = subprocess.Popen(emulator.split() + [path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     bufsize=0)
        self.fd = self.proc.stdout.fileno()
        self.sel = selectors.DefaultSelector()
        self.sel.register(self.fd, selectors.EVENT_READ)
        self.buf = b""
        self.line_time = 0.0

    def send(self, line):
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise Exited("%s closed its input (%s) on %r"
                         % (self.name, describe_status(self.exit_code()), line))

    def exit_code(self):
        try:
            return self.proc.wait(timeout=1.0)
        except subprocess.TimeoutExpired:
            return None

    def readline(self, deadline):
        """Next line; line_time is when it arrived."""
        while b"\n" not in self.buf:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Timeout()
            if not self.sel.select(left):
                continue
            data = os.read(self.fd, 65536)
            self.line_time = time.monotonic()
            if not data:
                raise Exited("%s exited unexpectedly (%s)"
                             % (self.name, describe_status(self.exit_code())))
            self.buf += data
        line, self.buf = self.buf.split(b"\n", 1)
        return line.decode(errors="replace").rstrip("\r")

    def read_until(self, prefix, timeout, what):
        """Lines up to and including the first one starting with prefix."""
        deadline = time.monotonic() + timeout
        lines = []
        try:
            while True:
                line = self.readline(deadline)
                lines.append(line)
                if line.startswith(prefix):
                    return lines
        except Timeout:
            raise Failure("%s: no %r within %.0f s after %s"
                          % (self.name, prefix, timeout, what), "abandoned")

    def handshake(self):
        self.send("uci")
        lines = self.read_until("uciok", HANDSHAKE_S, "uci")
        self.sync()
        for line in lines:
            if line.startswith("id name "):
                return line[len("id name "):].strip()
        return self.name

    def sync(self):
        self.send("isready")
        self.read_until("readyok", HANDSHAKE_S, "isready")

    def quit(self):
        """Sends quit and returns the exit status, None if it did not exit in time."""
        try:
            self.send("quit")
        except Exited:
            pass
        try:
            return self.proc.wait(timeout=QUIT_S)
        except subprocess.TimeoutExpired:
            self.kill()
            return None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class Referee(Engine):
    def __init__(self, path):
        super().__init__("referee", path)
        self.legal_cache = {}
        self.handshake()

    def legal(self, moves):
        key = tuple(moves)
        if key not in self.legal_cache:
            # Stockfish answers perft from its search thread; isready first so
            # nothing left over from an earlier command is mistaken for output.
            self.sync()
            self.send(position_cmd(moves))
            self.send("go perft 1")
            lines = self.read_until("Nodes searched:", REFEREE_S, "go perft 1")
            self.legal_cache[key] = frozenset(
                line.split(":")[0] for line in lines if re.fullmatch(MOVE + r": 1", line))
        return self.legal_cache[key]

    def board(self, moves):
        """(fen, in_check) of the position."""
        self.sync()
        self.send(position_cmd(moves))
        self.send("d")
        fen = None
        for line in self.read_until("Checkers:", REFEREE_S, "d"):
            if line.startswith("Fen: "):
                fen = line[len("Fen: "):].strip()
        if fen is None:
            raise Failure("referee printed no Fen line for " + position_cmd(moves), "abandoned")
        checkers = line[len("Checkers:"):].strip()
        return fen, bool(checkers)


class Opponent(Engine):
    def __init__(self, path, nodes):
        super().__init__("stockfish", path)
        self.nodes = nodes
        self.send("setoption name Skill Level value 0")
        self.id_name = self.handshake()

    def new_game(self):
        self.send("ucinewgame")
        self.sync()

    def move(self, moves):
        self.send(position_cmd(moves))
        self.send("go nodes %d" % self.nodes)
        line = self.read_until("bestmove", SF_MOVE_S, "go nodes")[-1]
        return line.split()[1] if len(line.split()) > 1 else ""


def budget_ms(time_ms, inc_ms):
    # Velmora's own allocation with 40 moves to go; integer arithmetic as in C++.
    share = (time_ms + 39 * inc_ms) // 40
    return max(0, min(time_ms, share) - 10)


class Game:
    def __init__(self, index, opening, args, referee, opponent, velmora_name):
        self.index = index
        self.opening = opening
        self.args = args
        self.ref = referee
        self.sf = opponent
        self.velmora_white = index % 2 == 0
        self.velmora_name = velmora_name
        self.moves = []
        self.seen = collections.Counter()
        self.result = "*"
        self.reason = ""
        self.termination = "normal"
        self.overshoot = 0.0
        self.failure = None
        self.vel = None
        self.clock = float(args.clock_ms)

    def where(self):
        return "after: " + position_cmd(self.moves)

    def fail_context(self):
        try:
            fen = self.ref.board(self.moves)[0]
        except Exception:
            fen = "(referee unavailable)"
        return "\n  %s\n  fen: %s" % (position_cmd(self.moves), fen)

    def play(self):
        try:
            self.fen, self.in_check = self.ref.board([])
            self.seen[self.key(self.fen)] += 1
            for move in self.opening.split():
                self.advance(move, "opening")
            self.vel = Engine("velmora", self.args.velmora, self.args.emulator)
            try:
                name = self.vel.handshake()
            except Exited as e:
                raise Failure(str(e), "abandoned")
            self.velmora_name = self.velmora_name or name
            self.sf.new_game()
            while not self.finished():
                if self.velmora_to_move():
                    move = self.velmora_move()
                    self.advance(move, "velmora")
                else:
                    self.advance(self.sf.move(self.moves), "stockfish")
            rc = self.vel.quit()
            if rc is None:
                raise Failure("velmora did not exit within %.0f s after quit" % QUIT_S,
                              "abandoned")
            if rc != 0:
                raise Failure("velmora returned %s after quit" % describe_status(rc),
                              "abandoned")
        except Failure as e:
            self.failure = str(e) + self.fail_context()
            self.termination = e.termination
            self.result = "*"
        except Exited as e:
            self.failure = str(e) + self.fail_context()
            self.termination = "abandoned"
            self.result = "*"
        finally:
            if self.vel:
                self.vel.kill()

    @staticmethod
    def key(fen):
        return " ".join(fen.split()[:4])

    def velmora_to_move(self):
        return (len(self.moves) % 2 == 0) == self.velmora_white

    def advance(self, move, who):
        if move not in self.ref.legal(self.moves):
            raise Failure("%s played illegal move %r" % (who, move))
        self.moves.append(move)
        fen, in_check = self.ref.board(self.moves)
        self.fen, self.in_check = fen, in_check
        self.seen[self.key(fen)] += 1

    def finished(self):
        if not self.moves:
            return False
        mover_white = len(self.moves) % 2 == 1
        if not self.ref.legal(self.moves):
            if self.in_check:
                self.result, self.reason = ("1-0" if mover_white else "0-1"), "checkmate"
            else:
                self.result, self.reason = "1/2-1/2", "stalemate"
        elif self.seen[self.key(self.fen)] >= 3:
            self.result, self.reason = "1/2-1/2", "threefold repetition"
        elif int(self.fen.split()[4]) >= 100:
            self.result, self.reason = "1/2-1/2", "fifty-move rule"
        elif len(self.moves) >= self.args.max_plies:
            self.result, self.reason = "1/2-1/2", "adjudicated after %d plies" % len(self.moves)
            self.termination = "adjudication"
        else:
            return False
        return True

    def velmora_move(self):
        clock = int(self.clock)
        inc = self.args.inc_ms
        other = self.args.clock_ms
        w, b = (clock, other) if self.velmora_white else (other, clock)
        budget = budget_ms(clock, inc)
        self.vel.send(position_cmd(self.moves))
        go = "go wtime %d btime %d winc %d binc %d" % (w, b, inc, inc)
        self.vel.send(go)
        start = time.monotonic()
        deadline = start + clock / 1000.0 + 5.0
        infos = []
        try:
            while True:
                line = self.vel.readline(deadline)
                if line.startswith("bestmove"):
                    break
                infos.append(line)
        except Timeout:
            raise Failure("velmora sent no bestmove within %.1f s of %r"
                          % (deadline - start, go), "abandoned")
        elapsed = (self.vel.line_time - start) * 1000.0

        for info in infos:
            m = INFO_RE.fullmatch(info)
            if not m:
                raise Failure("velmora printed a malformed line: %r" % info)
            if m.group(1):
                self.check_line(m.group(1).split(), "pv in %r" % info)
        m = BESTMOVE_RE.fullmatch(line)
        if not m:
            raise Failure("velmora printed a malformed bestmove: %r" % line)
        self.check_line([mv for mv in m.groups() if mv], "%r" % line)

        self.overshoot = max(self.overshoot, elapsed - budget)
        self.clock -= elapsed
        if self.clock < -TIME_MARGIN_MS:
            raise Failure("velmora lost on time: %.1f ms for %r (budget %d ms)"
                          % (elapsed, go, budget), "time forfeit")
        self.clock = max(self.clock, 0.0) + inc
        return m.group(1)

    def check_line(self, line, what):
        seq = list(self.moves)
        for i, move in enumerate(line):
            if move not in self.ref.legal(seq):
                raise Failure("velmora: illegal move %r at index %d of %s" % (move, i, what))
            seq.append(move)

    def pgn(self, opponent_name):
        white, black = (self.velmora_name, opponent_name)
        if not self.velmora_white:
            white, black = black, white
        tags = [
            ("Event", "Velmora match"),
            ("Site", "local"),
            ("Date", datetime.date.today().strftime("%Y.%m.%d")),
            ("Round", str(self.index + 1)),
            ("White", white),
            ("Black", black),
            ("Result", self.result),
            ("Termination", self.termination),
        ]
        out = ['[%s "%s"]' % (k, v.replace('"', "'")) for k, v in tags]
        tokens = ["{coordinate notation}"]
        for i, move in enumerate(self.moves):
            if i % 2 == 0:
                tokens.append("%d." % (i // 2 + 1))
            tokens.append(move)
        note = self.failure if self.failure else self.reason
        tokens.append("{%s}" % note.replace("}", ")").replace("\n", " "))
        tokens.append(self.result)
        lines, cur = [], ""
        for tok in tokens:
            if cur and len(cur) + 1 + len(tok) > 79:
                lines.append(cur)
                cur = tok
            else:
                cur = cur + " " + tok if cur else tok
        lines.append(cur)
        return "\n".join(out) + "\n\n" + "\n".join(lines) + "\n\n"

    def velmora_score(self):
        if self.result == "1/2-1/2":
            return 0.5
        return 1.0 if (self.result == "1-0") == self.velmora_white else 0.0


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--velmora", required=True)
    ap.add_argument("--emulator", default="", help="the command that runs a foreign build's program")
    ap.add_argument("--stockfish", required=True)
    ap.add_argument("--games", type=int, required=True)
    ap.add_argument("--pgn", required=True)
    ap.add_argument("--clock-ms", type=int, default=2000)
    ap.add_argument("--inc-ms", type=int, default=20)
    ap.add_argument("--sf-nodes", type=int, default=2000)
    ap.add_argument("--max-plies", type=int, default=300)
    args = ap.parse_args()

    def start_stockfish():
        return Referee(args.stockfish), Opponent(args.stockfish, args.sf_nodes)

    try:
        referee, opponent = start_stockfish()
    except (Failure, Exited, OSError) as e:
        print("cannot start stockfish: %s" % e)
        return 1
    opponent_name = "%s (Skill Level 0, %d nodes)" % (opponent.id_name, args.sf_nodes)

    passed = failed = wins = draws = losses = 0
    overshoot = 0.0
    velmora_name = None
    with open(args.pgn, "w") as pgn:
        for i in range(args.games):
            opening = OPENINGS[(i // 2) % len(OPENINGS)]
            game = Game(i, opening, args, referee, opponent, velmora_name)
            game.play()
            velmora_name = game.velmora_name
            pgn.write(game.pgn(opponent_name))
            pgn.flush()
            overshoot = max(overshoot, game.overshoot)
            colour = "white" if game.velmora_white else "black"
            head = "game %d [%s] velmora %s:" % (i + 1, opening, colour)
            if game.failure:
                failed += 1
                print("%s FAILED after %d plies: %s" % (head, len(game.moves), game.failure))
                # The failure may have left either stockfish mid-command.
                referee.kill()
                opponent.kill()
                try:
                    referee, opponent = start_stockfish()
                except (Failure, Exited, OSError) as e:
                    print("cannot restart stockfish: %s" % e)
                    failed += args.games - i - 1
                    break
            else:
                passed += 1
                score = game.velmora_score()
                wins += score == 1.0
                draws += score == 0.5
                losses += score == 0.0
                print("%s %s (%s), %d plies, largest overshoot %.1f ms"
                      % (head, game.result, game.reason, len(game.moves), game.overshoot))
            sys.stdout.flush()

    referee.quit()
    opponent.quit()
    print("games %d: velmora wins %d, draws %d, losses %d" % (passed + failed, wins, draws, losses))
    print("largest overshoot: %.1f ms" % overshoot)
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
