// Files in the game directory (the working directory), as DOS gave them to the
// original: names matched case-blind, text mode with CR LF line ends, and whole-file
// replacement that never leaves a half-written file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Returns the path to open for `path`: when a file whose name equals the last
// component ignoring letter case exists in that directory, its real name; otherwise
// `path` unchanged (a new file gets the program's own spelling). Directory
// components are matched the same way. An exact match is preferred; among several
// case-blind matches the first in byte order is taken.
std::string resolve_path(const std::string& path);

// Reads the whole file (found with resolve_path) into `out`. Returns false when it
// cannot be opened.
bool read_file(const std::string& path, std::string& out);

// Reads at most `count` bytes starting at byte `offset` of the file (found with
// resolve_path) into `out`; fewer when the file ends first, none when it ends
// before `offset`. Returns false when it cannot be opened or read.
bool read_file_range(const std::string& path, uint64_t offset, size_t count,
                     std::string& out);

// Replaces the file whole: writes `bytes` to a temporary file in the same
// directory, flushes it to disk and renames it over the old one. Returns false,
// leaving the old file as it was, when any step fails.
bool replace_file(const std::string& path, std::string_view bytes);

// Appends `bytes` to the file, creating it when missing. Returns false on failure.
bool append_file(const std::string& path, std::string_view bytes);

// DOS text mode on write: every "\n" becomes CR LF.
std::string to_dos_text(std::string_view text);

// DOS text mode on read: the CR of each CR LF pair is dropped and a Ctrl-Z ends
// the text.
std::string from_dos_text(std::string_view bytes);

// Test hook: when set, the next file writes (replace_file, append_file) fail after
// `bytes` bytes have been written; -1 turns the failure off.
void fail_writes_after_for_testing(long bytes);

}  // namespace platform
