// SPDX-License-Identifier: BSL-1.0
// Tests for the check of tests/gtest/main.cpp, linked with the main built without its refusal of
// the environment (tests/CMakeLists.txt): three that pass, one disabled, which a run need not
// take, and one that skips, which a run that selects it must not pass on.
#include <gtest/gtest.h>

TEST(Planted, First) {}
TEST(Planted, Second) {}
TEST(Planted, Third) {}
TEST(Planted, DISABLED_Off) { FAIL() << "disabled: it runs only when asked for"; }
TEST(PlantedSkip, Skips) { GTEST_SKIP() << "skipped"; }
