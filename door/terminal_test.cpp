/*
 * Checks the six colour print functions and DisplayChar through a CallHarness that records what
 * reaches the caller and shows the local screen. Each case builds a fresh harness, picks a remote
 * or local session with or without colour, prints, then compares call.output() with the expected
 * bytes and the local screen's cells or rows. The cases cover colour on and off, a local session,
 * a port not yet open, long texts, line ends and the caller's charset.
 */
#include "door/terminal.h"

#include <gtest/gtest.h>

#include "door/devices.h"
#include "door/session.h"
#include "tests/support/call_harness.h"

namespace {

// One row of kPrints: the function tested, its name for failure messages, the local attribute it
// must set, and the sequence it must send when the caller takes colour.
struct PrintCase {
  void (*print)(std::string_view);
  const char* name;
  uint8_t attribute;
  const char* sequence;
};

constexpr PrintCase kPrints[] = {
    {pred, "pred", 4, "\x1b[31m"},     {pblue, "pblue", 2, "\x1b[35m"},
    {pmagenta, "pmagenta", 5, "\x1b[36m"}, {pyellow, "pyellow", 14, "\x1b[33m"},
    {pwhite, "pwhite", 15, "\x1b[37m"},  {pgreen, "pgreen", 11, "\x1b[32m"},
};

// With colour the caller gets the sequence and then the text, and the local screen's first cell
// gets the case's attribute and the 'H'.
TEST(PrintFunctions, RemoteColourSendsSequenceAndSetsLocalAttribute) {
  for (const PrintCase& c : kPrints) {
    CallHarness call;
    call.remote(true);
    c.print("Hi");
    EXPECT_EQ(call.output(), std::string(c.sequence) + "Hi") << c.name;
    EXPECT_EQ(devices.screen.cell(1, 1).attr, c.attribute) << c.name;
    EXPECT_EQ(devices.screen.cell(1, 1).ch, 'H') << c.name;
  }
}

// Without colour no escape is sent, and the attribute 7 set beforehand stays on the local screen.
TEST(PrintFunctions, RemoteWithoutColourSendsNoEscapeAndKeepsAttribute) {
  for (const PrintCase& c : kPrints) {
    CallHarness call;
    call.remote(false);
    devices.screen.set_attribute(7);
    c.print("Hi\n\r");
    EXPECT_EQ(call.output(), "Hi\n\r") << c.name;
    EXPECT_EQ(devices.screen.cell(1, 1).attr, 7) << c.name;
  }
}

// A local session sends the caller nothing; the local attribute changes only with colour, so pred
// gives 4 with colour and leaves 7 without it.
TEST(PrintFunctions, LocalSessionWritesOnlyTheLocalScreen) {
  for (bool color : {true, false}) {
    for (const PrintCase& c : kPrints) {
      CallHarness call;
      call.local(color);
      devices.screen.set_attribute(7);
      c.print("Yo");
      EXPECT_EQ(devices.screen.text(1), "Yo") << c.name;
      EXPECT_EQ(devices.screen.cell(1, 1).attr, color ? c.attribute : 7) << c.name;
      EXPECT_EQ(call.output(), "") << c.name;
    }
  }
}

// The harness is never made remote, so the port stays closed and pwhite may only reach the local
// screen, even with colour set.
TEST(PrintFunctions, BeforeThePortIsOpenOnlyTheLocalScreenIsWritten) {
  CallHarness call;
  session.color = 1;
  pwhite("Early");
  EXPECT_EQ(devices.screen.text(1), "Early");
  EXPECT_FALSE(remote());
}

// The text is 6 + 200 + 2 = 208 characters; neither format nor pwhite may shorten it.
TEST(PrintFunctions, LongTextsAreNeverCut) {
  CallHarness call;
  call.remote(false);
  std::string name(200, 'x');
  session.extra = format("Name: %s\n\r", name.c_str());
  pwhite(session.extra);
  EXPECT_EQ(call.output(), "Name: " + name + "\n\r");
}

// A CR or LF becomes CR LF, and an LF that repeats the line end just sent is dropped, so
// "ab\n\ncd" sends one CR LF; without UTF-8 a byte above 127 passes as it is.
TEST(DisplayChar, LineEndsGoOutAsOneCrLfAndRepeatsAreDropped) {
  struct Case {
    const char* file_text;
    const char* sent;
  } cases[] = {
      {"ab\ncd\n", "ab\r\ncd\r\n"},
      {"ab\n\ncd", "ab\r\ncd"},  // an empty line reaches the caller as one line end
      {"a\rb", "a\r\nb"},
      {"\xff\n", "\xff\r\n"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    call.remote(false);
    for (const char* p = c.file_text; *p; ++p) DisplayChar(*p);
    EXPECT_EQ(call.output(), c.sent) << c.file_text;
  }
}

// The dropped line end is dropped for the caller only: the local screen still shows an empty row
// 2.
TEST(DisplayChar, EmptyLineStillShowsLocally) {
  CallHarness call;
  call.remote(false);
  for (char ch : std::string("ab\n\ncd\n")) DisplayChar(ch);
  EXPECT_EQ(devices.screen.text(1), "ab");
  EXPECT_EQ(devices.screen.text(2), "");
  EXPECT_EQ(devices.screen.text(3), "cd");
}

// The same CP437 bytes go raw with utf8 off and as UTF-8 with it on, through both pwhite and
// DisplayChar, while the escape sequence and ASCII pass unchanged and the local screen keeps the
// CP437 byte.
TEST(CallerCharset, Utf8SendsCp437AsUtf8AndLeavesAsciiAlone) {
  struct Case {
    bool utf8;
    std::string sent;
  } cases[] = {
      {false, "\x1b[37m\xc9\xcd\xbb \xb0\r\nA\x1b[0m\xfe"},
      {true, "\x1b[37m\u2554\u2550\u2557 \u2591\r\nA\x1b[0m\u25a0"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    call.remote(true);
    session.utf8 = c.utf8;
    pwhite("\xc9\xcd\xbb \xb0");
    for (char ch : std::string("\nA\x1b[0m\xfe")) DisplayChar(ch);
    EXPECT_EQ(call.output(), c.sent) << c.utf8;
    EXPECT_EQ(devices.screen.cell(1, 1).ch, 0xC9) << "the local screen keeps CP437";
  }
}

}  // namespace
