/*
 * Checks the recording format both ways. Events encoded after tape_header read back unchanged, the
 * header is exactly the magic word and version 1, and each damaged or foreign file is refused with
 * an error that names the reason.
 */
#include "record/tape.h"

#include <gtest/gtest.h>

namespace record {
namespace {

TEST(Tape, EventsComeBackAsWritten) {
  // The "lf" payload holds an escape, CR, NUL and "#5\n" to show that bytes are taken by length.
  // The "read" event carries an empty payload with has_bytes set, and "lr" carries a negative
  // number.
  std::vector<Event> written = {
      {"arg", {}, true, "ORVEK"},
      {"now", {631832709}, false, {}},
      {"lf", {1}, true, std::string("\x1b[31mhi\n\r\0#5\n", 13)},
      {"lr", {-1}, false, {}},
      {"read", {0, 7640, 0, 0, 0, 0}, true, ""},
  };
  std::string file = tape_header();
  for (const Event& e : written) encode(e, file);
  std::vector<Event> read;
  std::string error;
  ASSERT_TRUE(read_tape(file, read, error)) << error;
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].tag, written[i].tag);
    EXPECT_EQ(read[i].numbers, written[i].numbers);
    EXPECT_EQ(read[i].has_bytes, written[i].has_bytes);
    EXPECT_EQ(read[i].bytes, written[i].bytes);
  }
}

TEST(Tape, TheFirstLineIsTheMagicWordAndVersion) {
  EXPECT_EQ(tape_header(), "ORVEK-RECORDING 1\n");
}

TEST(Tape, DamagedOrForeignFilesAreRefusedSayingWhy) {
  struct Case {
    std::string file;
    std::string says;
  } cases[] = {
      {"", "not a call recording"},
      {"PK\x03\x04 zip", "not a call recording"},
      {"ORVEK-RECORDING 2\nnow 5\n", "recording format version 2; this program reads version 1"},
      {"ORVEK-RECORDING x\n", "damaged first line"},
      {"ORVEK-RECORDING 1\nnow 5", "the last line has no end"},
      {"ORVEK-RECORDING 1\nlf 1 #10\nabc\n", "payload cut short"},
      {"ORVEK-RECORDING 1\nlf 1 #3\nabcd\n", "payload cut short"},
      {"ORVEK-RECORDING 1\nlf 1 #-3\n", "bad payload length"},
      {"ORVEK-RECORDING 1\nnow 99999999999999999999\n", "bad number"},
      {"ORVEK-RECORDING 1\n5 now\n", "no event tag"},
      {"ORVEK-RECORDING 1\nlf #1 2\nx\n", "a field after the payload's length"},
  };
  // Each case passes when the error merely contains its phrase, so the wording around it may
  // change.
  for (const Case& c : cases) {
    std::vector<Event> events;
    std::string error;
    EXPECT_FALSE(read_tape(c.file, events, error)) << c.file;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.file << " said: " << error;
  }
}

}  // namespace
}  // namespace record
