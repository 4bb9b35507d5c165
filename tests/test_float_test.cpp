// SPDX-License-Identifier: BSL-1.0
// TestFloat against recording stand-ins for the two platform calls.
#include "test_float.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform.h"

namespace {

struct MessageBoxCall {
  void* owner;
  std::string text;
  std::string caption;
  uint32_t style;
};

std::vector<MessageBoxCall> g_calls;
int g_result = 0;

}  // namespace

extern "C" int WINAPI MessageBoxA(void* owner, const char* text, const char* caption,
                                  uint32_t style) {
  g_calls.push_back({owner, text, caption, style});
  return g_result;
}

extern "C" void WINAPI ExitProcess(uint32_t) { std::abort(); }  // TestFloat never ends the process

namespace {

class TestFloatTest : public testing::TestWithParam<int> {};

// Whatever the box returns (IDOK, IDCANCEL, or 0 when it could not be shown), one box, same text,
// exit code 1.
TEST_P(TestFloatTest, ShowsTruncatedProductOnceAndReturnsOne) {
  g_calls.clear();
  g_result = GetParam();
  EXPECT_EQ(TestFloat(), 1);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].owner, nullptr);
  EXPECT_EQ(g_calls[0].text, "3.69");
  EXPECT_EQ(g_calls[0].caption, "Test Float");
  EXPECT_EQ(g_calls[0].style, MB_OK);
}

INSTANTIATE_TEST_SUITE_P(BoxResults, TestFloatTest, testing::Values(1, 2, 0));

}  // namespace
