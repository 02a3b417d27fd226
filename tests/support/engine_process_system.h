// What engine_process.cpp asks of the system's half of the support
// (engine_process_posix.cpp or engine_process_windows.cpp).
#pragma once

#include <string>
#include <string_view>

#include "engine_process.h"

// Writes all the bytes by the deadline (monotonic_ms); false otherwise.
bool write_to_engine(EngineProcess& e, std::string_view bytes, long long deadline);

// Moves what the engine has printed into e.pending; waits at most timeout_ms
// for the first byte. False when nothing came; sets e.output_closed once the
// engine's output is closed.
bool fill_pending(EngineProcess& e, int timeout_ms);

// Whether the tests themselves run under an emulator.
bool tests_emulated();

// What each newline the tests write to the program becomes.
std::string engine_line_end(const Program& program);

// Milliseconds left until the deadline, never below 0.
int remaining_ms(long long deadline);
