// Builds the precomputed tables once for every test in the executable.
#include <gtest/gtest.h>

#include "board/tables.h"

namespace {

class TablesEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { init_tables(); }
};

::testing::Environment* const tables_environment = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);

}  // namespace
