// The scripted caller of tests.

#include <gtest/gtest.h>

#include "platform/line.h"

namespace platform {
namespace {

// Returns everything waiting on `line`.
std::string take_all(Line& line) {
  std::string got;
  // Loops until receive gives a negative value, which the tests below show is -1 once nothing
  // waits; each byte from 0 to 255 goes back into one char.
  for (int byte = line.receive(); byte >= 0; byte = line.receive()) got += static_cast<char>(byte);
  return got;
}

TEST(MemoryLineTest, PiecesArriveOneAtATimeWhenFed) {
  MemoryLine line;
  line.type("first\r");
  line.type("second\r");
  // Scripted pieces stay in the script until feed_next delivers one, so nothing is readable yet.
  EXPECT_FALSE(line.input_waiting());
  EXPECT_EQ(line.receive(), -1);
  EXPECT_TRUE(line.feed_next());
  EXPECT_EQ(take_all(line), "first\r");
  EXPECT_TRUE(line.feed_next());
  EXPECT_EQ(take_all(line), "second\r");
  EXPECT_TRUE(line.carrier());
}

TEST(MemoryLineTest, TypeAheadWaitsAtOnceBeforeScriptedPieces) {
  MemoryLine line;
  line.type("piece");
  // type_ahead makes its bytes wait at once, so the first feed_next appends "piece" after "ahead".
  line.type_ahead("ahead");
  EXPECT_TRUE(line.input_waiting());
  EXPECT_TRUE(line.feed_next());
  EXPECT_EQ(take_all(line), "aheadpiece");
}

TEST(MemoryLineTest, ReceiveGivesBytesAsUnsigned) {
  MemoryLine line;
  // The explicit length of 4 keeps the leading NUL; 0x80 and 0xff must come back as 128 and 255,
  // since a negative value would end take_all early.
  line.type_ahead(std::string("\0\x7f\x80\xff", 4));
  EXPECT_EQ(line.receive(), 0);
  EXPECT_EQ(line.receive(), 0x7f);
  EXPECT_EQ(line.receive(), 0x80);
  EXPECT_EQ(line.receive(), 0xff);
  EXPECT_EQ(line.receive(), -1);
}

TEST(MemoryLineTest, DiscardDropsOnlyWhatHasArrived) {
  MemoryLine line;
  line.type_ahead("typed ahead");
  line.type("answer");
  // The typed-ahead bytes go, but the scripted "answer" is still in the script and arrives on the
  // next feed_next.
  line.discard_input();
  EXPECT_FALSE(line.input_waiting());
  EXPECT_TRUE(line.feed_next());
  EXPECT_EQ(take_all(line), "answer");
}

TEST(MemoryLineTest, CallerHangsUpWhenTheScriptIsOver) {
  MemoryLine line;
  line.type("only");
  EXPECT_TRUE(line.feed_next());
  EXPECT_TRUE(line.carrier());
  EXPECT_FALSE(line.feed_next());
  EXPECT_FALSE(line.carrier());
  EXPECT_EQ(take_all(line), "only");  // what arrived before the hang-up stays readable
}

TEST(MemoryLineTest, OutputArrivesOnFlushAndCountsWrites) {
  MemoryLine line;
  line.send("\x1b[31m");
  line.send("Red");
  EXPECT_EQ(line.output(), "");
  EXPECT_TRUE(line.flush());
  EXPECT_EQ(line.output(), "\x1b[31mRed");
  // Two sends buffered and then one flush count as a single write.
  EXPECT_EQ(line.writes(), 1);
  EXPECT_TRUE(line.flush());  // nothing pending: not a write
  EXPECT_EQ(line.writes(), 1);
  line.send("\r\n");
  // close sends what is pending, so the "\r\n" becomes the second write.
  line.close();
  EXPECT_EQ(line.output(), "\x1b[31mRed\r\n");
  EXPECT_EQ(line.writes(), 2);
  line.clear_output();
  EXPECT_EQ(line.output(), "");
}

TEST(MemoryLineTest, OutputAfterHangUpIsDropped) {
  MemoryLine line;
  line.send("before");
  line.hang_up();
  // Once the line is hung up, flush returns false and neither the pending nor the later output is
  // recorded.
  EXPECT_FALSE(line.flush());
  line.send("after");
  EXPECT_FALSE(line.flush());
  EXPECT_EQ(line.output(), "");
  EXPECT_EQ(line.writes(), 0);
  EXPECT_EQ(line.input_fd(), -1);
}

}  // namespace
}  // namespace platform
