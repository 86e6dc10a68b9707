// The caller's line on a serial device. No test machine has a modem on a real
// port, so a pty stands in for the device where termios allows it.

#include <errno.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/line.h"

namespace platform {
namespace {

struct Pty {
  Pty() {
    // openpty writes the device's path here, and the serial opener then opens that path.
    char path[256] = {};
    EXPECT_EQ(openpty(&master, &slave, path, nullptr, nullptr), 0);
    name = path;
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  int master = -1;
  int slave = -1;  // kept open so the device's settings can be read
  std::string name;
};

termios settings_of(int fd) {
  termios t{};
  EXPECT_EQ(tcgetattr(fd, &t), 0);
  return t;
}

TEST(SerialLineTest, RefusesSpeedsTermiosCannotSet) {
  Pty pty;
  // Zero, negative values and rates missing from the table, real ones like 110 and 230400 among
  // them, must all fail with EINVAL.
  for (long baud : {0L, -2400L, 110L, 1234L, 14400L, 28800L, 230400L}) {
    SCOPED_TRACE(baud);
    int error = 0;
    EXPECT_EQ(open_serial_line(pty.name, baud, error), nullptr);
    EXPECT_EQ(error, EINVAL);
  }
}

TEST(SerialLineTest, ReportsDevicesThatCannotServe) {
  struct Case {
    std::string device;
    int error;
  };
  // A missing path fails in open with ENOENT; /dev/null opens but is no terminal, which gives
  // ENOTTY.
  for (const Case& c : {Case{"/dev/orvek-no-such-port", ENOENT}, Case{"/dev/null", ENOTTY}}) {
    SCOPED_TRACE(c.device);
    int error = 0;
    EXPECT_EQ(open_serial_line(c.device, 2400, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
}

TEST(SerialLineTest, SetsSpeedAnd8N1WithModemControl) {
  struct Rate {
    long baud;
    speed_t speed;
  };
  const Rate rates[] = {{300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
                        {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},
                        {38400, B38400}, {57600, B57600}, {115200, B115200}};
  for (const Rate& rate : rates) {
    SCOPED_TRACE(rate.baud);
    Pty pty;
    int error = 0;
    auto line = open_serial_line(pty.name, rate.baud, error);
    ASSERT_NE(line, nullptr) << "errno " << error;
    // The settings are read through the slave fd, the same device the line opened by name.
    termios t = settings_of(pty.slave);
    EXPECT_EQ(cfgetospeed(&t), rate.speed);
    EXPECT_EQ(cfgetispeed(&t), rate.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | CLOCAL | HUPCL));
    EXPECT_TRUE(t.c_cflag & CREAD);
    // ECHO, ICANON, ISIG and OPOST all off show that raw mode was set.
    EXPECT_FALSE(t.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_FALSE(t.c_oflag & OPOST);
  }
}

TEST(SerialLineTest, CloseRestoresSettingsButKeepsDtrUp) {
  Pty pty;
  termios before = settings_of(pty.slave);
  // CLOCAL and HUPCL are set first, so the test can show that close brings CLOCAL back but not
  // HUPCL.
  before.c_cflag |= CLOCAL | HUPCL;
  cfsetspeed(&before, B38400);
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &before), 0);
  // Read back so the comparison uses the bits the device really holds.
  before = settings_of(pty.slave);

  int error = 0;
  auto line = open_serial_line(pty.name, 2400, error);
  ASSERT_NE(line, nullptr);
  line->close();

  termios after = settings_of(pty.slave);
  EXPECT_FALSE(after.c_cflag & HUPCL);
  // Close brings back every other cflag bit, CLOCAL included, while HUPCL stays cleared.
  EXPECT_EQ(after.c_cflag, before.c_cflag & ~HUPCL);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST(SerialLineTest, CarriesBytesAndLosesCarrierWhenTheOtherEndGoes) {
  Pty pty;
  int error = 0;
  auto line = open_serial_line(pty.name, 9600, error);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->carrier());  // a pty has no DCD: it counts as high
  line->send("ATH0\r");
  ASSERT_TRUE(line->flush());
  char buffer[16] = {};
  // After the flush, the five bytes of "ATH0\r" reach the master end.
  EXPECT_EQ(read(pty.master, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "ATH0\r");
  // Closing the master hangs up the pty, which the line reports as lost carrier; -1 keeps the
  // destructor from closing it again.
  close(pty.master);
  pty.master = -1;
  EXPECT_FALSE(line->carrier());
}

}  // namespace
}  // namespace platform
