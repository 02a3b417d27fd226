// velmora-bench [depth [hash MB]]: searches a fixed set of positions to a fixed
// depth, each with a fresh table (16 MB unless given), and prints the total node
// count, the search's signature. With a table size it also prints the nodes per
// second of the searches alone, since emptying a large table between positions
// would otherwise weigh on the figure.
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "board/position.h"
#include "search/hooks.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

constexpr int DEFAULT_DEPTH = 7;

// The decimal number the text holds, at most `limit`; -1 for anything else.
int read_number(const char* text, int limit) {
    int value = 0;
    for (const char* p = text; *p; p++) {
        // The range test runs before the multiplication, so value is at most limit when it is
        // multiplied and can't grow past 10 * limit + 9. With a limit of 20, "2000" is refused at
        // its fourth character, when value is already 200. A sign or a space is refused like any
        // other non-digit.
        if (*p < '0' || *p > '9' || value > limit) return -1;
        value = value * 10 + (*p - '0');
    }
    // The loop doesn't test the value after the last digit, so "200" against 20 gets through it
    // and is turned down here. Empty text also gives -1 rather than 0.
    return *text && value <= limit ? value : -1;
}

// The total depends on this list, so adding, dropping or editing a position changes the signature.
const char* const BENCH_POSITIONS[] = {
    // openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqk2r/ppp1bppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR w KQkq - 4 5",
    // middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 12",
    "r2q1rk1/1b1nbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 12",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPPQ2PP/R4R1K b - - 0 14",
    "3r1rk1/pp3pp1/1qn1p2p/2b1P3/2B5/P1N2N2/1P3PPP/R2Q1R1K w - - 0 17",
    // tactics and checks
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "r2qk2r/ppp2ppp/2n1b3/2bpP3/3n4/2P2N2/PP3PPP/RNBQKB1R w KQkq - 0 8",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7",
    "2kr3r/ppp2ppp/2n5/2b1q3/4P1b1/2NP1N2/PPP2PPP/R1BQKB1R w KQ - 0 9",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    // promotions
    "8/P7/8/8/8/8/6k1/4K3 w - - 0 1",
    "3r4/2P3k1/8/8/8/8/5K2/8 w - - 0 1",
    "8/8/8/8/8/1k6/p7/2K5 b - - 0 1",
    // endgames
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/4k3/8/3PK3/8/8/8 w - - 0 1",
    "8/5pk1/6p1/7p/7P/6P1/5PK1/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1",
    "8/8/8/3k4/8/8/3K4/3Q4 w - - 0 1",
    "6k1/5p2/6p1/8/7P/6P1/r4PK1/1R6 b - - 0 40",
    "8/3k4/8/2n5/8/4K3/3N4/8 w - - 0 1",
    "2r3k1/5ppp/8/8/8/8/5PPP/2R3K1 w - - 0 1",
};

}  // namespace

int main(int argc, char** argv) {
    const int depth = argc > 1 ? read_number(argv[1], PLY_LIMIT) : DEFAULT_DEPTH;
    const int hash_mb = argc > 2 ? read_number(argv[2], HASH_MAX_MB) : HASH_DEFAULT_MB;
    if (depth < 1 || hash_mb < 1 || argc > 3) {
        std::fprintf(stderr, "usage: velmora-bench [depth 1-%d [hash MB 1-%d]]\n", PLY_LIMIT, HASH_MAX_MB);
        return 2;
    }

    init_tables();
    depth_limit = depth;

    static Position pos;
    int64_t total = 0;
    auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration searching{};
    int index = 0;
    for (const char* fen : BENCH_POSITIONS) {
        if (!set_playable_position(pos, fen)) {
            std::fprintf(stderr, "velmora-bench: position %d refused\n", index + 1);
            return 2;
        }
        hash_allocate(hash_mb);
        Move pv[PV_SIZE];
        const auto search_start = std::chrono::steady_clock::now();
        think(pos, pv);
        searching += std::chrono::steady_clock::now() - search_start;
        std::printf("position %2d: %" PRId64 " nodes\n", ++index, node_count);
        total += node_count;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("total nodes: %" PRId64 "\n", total);
    std::printf("nodes per second: %.0f\n", seconds > 0 ? double(total) / seconds : 0.0);
    if (argc > 2) {
        const double search_seconds = std::chrono::duration<double>(searching).count();
        std::printf("search nodes per second: %.0f\n", search_seconds > 0 ? double(total) / search_seconds : 0.0);
    }
    return 0;
}
