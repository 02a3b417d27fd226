// Builds the precomputed tables once, before any test of the executable runs:
// every test executable has this source of its own (a library would drop it).
#include <gtest/gtest.h>

#include "board/tables.h"

namespace {

class TablesEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { init_tables(); }
};

::testing::Environment* const tables_environment = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);

}  // namespace
