// Builds the precomputed tables once for every test in the executable.
#include <gtest/gtest.h>

#include "board/tables.h"

namespace {

class TablesEnvironment : public ::testing::Environment {
  public:
    // init_tables draws the Zobrist keys from a running generator, so a second
    // call would change every key: tables someone else built (knight attacks
    // from a1 are never empty) are kept, and a repeated run builds nothing.
    void SetUp() override {
        if (knight_attacks[0] == 0) init_tables();
    }
};

::testing::Environment* const tables_environment = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);

}  // namespace
