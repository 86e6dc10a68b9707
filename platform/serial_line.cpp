// The caller's line on a serial device, for a COM port mapped to one: termios at
// the set-up speed, 8N1, raw, and DCD as the carrier.

#include <errno.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/line.h"

namespace platform {
namespace {

struct BaudRate {
  long baud;
  speed_t speed;
};

constexpr BaudRate kBaudRates[] = {
    {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200},
};

// Returns true and sets `speed` when termios has a constant for `baud`.
bool speed_for(long baud, speed_t& speed) {
  for (const BaudRate& rate : kBaudRates) {
    if (rate.baud == baud) {
      speed = rate.speed;
      return true;
    }
  }
  return false;
}

// Turns HUPCL off on `fd`, so that neither this door nor the settings it
// restores hang up the call when the device is closed. Returns false on error.
bool keep_dtr_on_close(int fd) {
  termios settings;
  if (tcgetattr(fd, &settings) != 0) return false;
  settings.c_cflag &= ~HUPCL;
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// Sets `speed`, 8N1, receiver on and modem control on (CLOCAL off, so DCD
// counts). REQUIRES: `fd` is already raw. Returns false on error.
bool set_line_format(int fd, speed_t speed) {
  termios settings;
  if (tcgetattr(fd, &settings) != 0) return false;
  if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0) return false;
  settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CLOCAL | HUPCL);
  settings.c_cflag |= CS8 | CREAD;
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

std::unique_ptr<Line> open_serial_line(const std::string& device, long baud, int& error) {
  speed_t speed;
  if (!speed_for(baud, speed)) {
    error = EINVAL;
    return nullptr;
  }
  // O_NONBLOCK only for open(), which would otherwise wait for DCD.
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  if (!isatty(fd) || !keep_dtr_on_close(fd) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno != 0 ? errno : ENOTTY;
    close(fd);
    return nullptr;
  }
  std::unique_ptr<Line> line =
      open_fd_line(fd, fd, {.raw_mode = true, .close_fds = true, .carrier_detect = true});
  if (!set_line_format(fd, speed)) {
    error = errno != 0 ? errno : EIO;
    line->close();
    return nullptr;
  }
  return line;
}

}  // namespace platform
