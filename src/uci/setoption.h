// The "setoption" command: "Hash" resizes the table, "Clear Hash" empties it.
#pragma once

void setoption_command(const char* rest);
