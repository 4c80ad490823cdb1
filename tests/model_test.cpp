#include <gtest/gtest.h>

#include "model/NodeStructure.h"

TEST(Build, Compiles) { SUCCEED(); }
