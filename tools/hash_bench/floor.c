/* The floor a table resize is held against: map fresh memory and zero it (the
   first pass pays for the first touch of every page), then zero it again (what
   clearing memory that is already resident costs). With "huge" the memory is
   advised for huge pages before the first touch, as the engine's is.
   Prints: first-pass-ms second-pass-ms resident-MB huge-page-MB */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long smaps_kb(const char* field) {
    FILE* f = fopen("/proc/self/smaps_rollup", "r");
    char line[256];
    long kb = -1;
    size_t n = strlen(field);
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, field, n) == 0) kb = atol(line + n);
    fclose(f);
    return kb;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: floor MEGABYTES [huge]\n");
        return 2;
    }
    size_t bytes = (size_t)atol(argv[1]) << 20;
    int huge = argc > 2 && strcmp(argv[2], "huge") == 0;
    double t0 = now_ms();
    char* p = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        perror("mmap");
        return 1;
    }
#ifdef MADV_HUGEPAGE
    if (huge) madvise(p, bytes, MADV_HUGEPAGE);
#endif
    memset(p, 0, bytes);
    double t1 = now_ms();
    memset(p, 0, bytes);
    double t2 = now_ms();
    /* Keeps the compiler from dropping the stores. */
    if (p[bytes / 2]) return 1;
    printf("%.1f %.1f %ld %ld\n", t1 - t0, t2 - t1, smaps_kb("Rss:") / 1024, smaps_kb("AnonHugePages:") / 1024);
    return 0;
}
