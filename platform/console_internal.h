// What the two consoles share; not for use outside platform/.
#pragma once

#include <memory>
#include <string_view>

#include "platform/console.h"

namespace platform {

// Opens the plain console showing `screen` on the terminal at `in_fd`/`out_fd`.
// `owned_fd`, when not -1, is closed with the console.
// REQUIRES: isatty(in_fd).
std::unique_ptr<Console> open_plain_console(Screen& screen, int in_fd, int out_fd, int owned_fd);

// True when the locale's character set is UTF-8 (sets LC_CTYPE from the
// environment).
bool locale_is_utf8();

// Writes all of `bytes` to `fd`, retrying after signals; gives up on an error.
void write_all(int fd, std::string_view bytes);

}  // namespace platform
