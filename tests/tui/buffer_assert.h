// EXPECT_BUFFER_EQ(actual, expected) for tests that compare rendered
// screens: on failure it prints both screens side by side, row by row, marks
// the rows that differ and lists their style runs. Link kvm_tui_testing.
#pragma once

#include <gtest/gtest.h>

#include "tui/buffer.h"

namespace kvm::tui::testing {

::testing::AssertionResult buffers_equal(const char* actual_expr, const char* expected_expr,
                                         const Buffer& actual, const Buffer& expected);

}  // namespace kvm::tui::testing

#define EXPECT_BUFFER_EQ(actual, expected) \
  EXPECT_PRED_FORMAT2(::kvm::tui::testing::buffers_equal, actual, expected)
#define ASSERT_BUFFER_EQ(actual, expected) \
  ASSERT_PRED_FORMAT2(::kvm::tui::testing::buffers_equal, actual, expected)
