/*
 * Pins down how the scripted event source and the recording output answer. One test walks a single
 * script through poll() and read() in order, so each call depends on what the earlier ones used
 * up; the other follows bytes from pending to flushed.
 */
#include "tests/tui/fake_terminal.h"

#include <gtest/gtest.h>

namespace kvm::tui::testing {
namespace {

using std::chrono::milliseconds;

// Main-loop tests lean on these semantics; pin them down.
TEST(ScriptedEventsTest, AnswersPollsAndReadsFromTheScript) {
  ScriptedEvents events({Event{key(U'a')}, PollTimeout{}, Event{ResizeEvent{80, 24}},
                         Error("failed to read input: end of input")});
  Result<bool> ready = events.poll(milliseconds(250));
  ASSERT_TRUE(ready.ok() && *ready);
  ASSERT_TRUE(events.poll(milliseconds(250)).value());  // the event waits to be read
  EXPECT_EQ(events.read().value(), Event{key(U'a')});
  ready = events.poll(milliseconds(250));
  ASSERT_TRUE(ready.ok() && !*ready);
  // The poll above used up the time-out, so the resize event is now at the front.
  EXPECT_EQ(events.read().value(), (Event{ResizeEvent{80, 24}}));
  ready = events.poll(milliseconds(250));
  ASSERT_FALSE(ready.ok());
  EXPECT_EQ(ready.error().message, "failed to read input: end of input");
  EXPECT_EQ(events.poll(milliseconds(250)).error().message, "script exhausted");
  // Two polls saw the key, one timed out, one returned the error and one ran past the end: failing
  // polls count too.
  EXPECT_EQ(events.poll_count, 5);
  EXPECT_EQ(events.poll_timeouts.front(), milliseconds(250));
}

TEST(FakeOutputTest, RecordsFlushedBytesAndFails) {
  FakeOutput out(Size{10, 2});
  ASSERT_TRUE(out.write("ab").ok());
  EXPECT_EQ(out.flushed, "");
  ASSERT_TRUE(out.flush().ok());
  EXPECT_EQ(out.take_flushed(), "ab");
  out.fail_write = Error("boom");
  EXPECT_EQ(out.write("c").error().message, "boom");
  EXPECT_EQ(out.pending, "");
  EXPECT_EQ(out.size().value(), (Size{10, 2}));
  EXPECT_EQ(out.flush_count, 1);
}

}  // namespace
}  // namespace kvm::tui::testing
