/*
 * Writes and reads the call-recording format. tape_header gives the first line of magic word and
 * version. encode appends one event as a tag line, its numbers and an optional length-prefixed
 * payload, and read_tape walks a whole file back into Events one line at a time. The helpers split
 * blank-separated fields, parse whole decimal int64s and accept tags of 1 to 16 lowercase letters.
 * A payload is taken by its declared length, not by scanning for a newline, so it may hold
 * newlines and NUL bytes.
 */
#include "record/tape.h"

#include <charconv>

namespace record {
namespace {

// Splits off the next blank-separated field of `line`; empty at the end.
std::string_view next_field(std::string_view& line) {
  // Leading blanks are skipped, and an all-blank or empty rest empties `line` and returns an empty
  // field, so an empty field means the line is used up; for example, "  lf 1" yields "lf" and
  // leaves " 1".
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  size_t end = line.find(' ');
  std::string_view field = line.substr(0, end);
  line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  return field;
}

// The whole text must be consumed, so "5x" fails; from_chars takes no leading '+' or blank, and a
// value past int64 range, such as twenty nines, reports an error and gives false.
bool parse_number(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Only lowercase letters pass, so a line starting "5 now" is refused as having no event tag.
bool valid_tag(std::string_view tag) {
  if (tag.empty() || tag.size() > 16) return false;
  for (char c : tag) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

}  // namespace

std::string tape_header() {
  return std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
}

// The payload's length goes before its bytes and the reader counts them, so the bytes need no
// escaping; an event with has_bytes and an empty payload is written as "#0", a newline and one
// more newline.
void encode(const Event& event, std::string& out) {
  out += event.tag;
  for (int64_t n : event.numbers) {
    out += ' ';
    out += std::to_string(n);
  }
  if (event.has_bytes) {
    out += " #";
    out += std::to_string(event.bytes.size());
    out += '\n';
    out += event.bytes;
  }
  out += '\n';
}

bool read_tape(std::string_view file, std::vector<Event>& events, std::string& error) {
  size_t first_end = file.find('\n');
  std::string_view first = file.substr(0, first_end);
  std::string_view rest_of_first = first;
  // This refuses a file with no newline at all, the empty file included, as well as a first word
  // other than the magic.
  if (next_field(rest_of_first) != kMagic || first_end == std::string_view::npos) {
    error = "not a call recording (no " + std::string(kMagic) + " line)";
    return false;
  }
  int64_t version = 0;
  std::string_view version_text = next_field(rest_of_first);
  // The first line must hold exactly two fields: the magic word and a whole number.
  if (!parse_number(version_text, version) || !next_field(rest_of_first).empty()) {
    error = "damaged first line";
    return false;
  }
  if (version != kVersion) {
    error = "recording format version " + std::string(version_text) +
            "; this program reads version " + std::to_string(kVersion) + " only";
    return false;
  }
  size_t pos = first_end + 1;
  while (pos < file.size()) {
    size_t end = file.find('\n', pos);
    auto fail = [&](const std::string& why) {
      error = "damaged at byte " + std::to_string(pos) + ": " + why;
      return false;
    };
    // Every event line needs its own \n, so a file ending mid-line is damaged.
    if (end == std::string_view::npos) return fail("the last line has no end");
    std::string_view line = file.substr(pos, end - pos);
    Event event;
    event.tag = std::string(next_field(line));
    if (!valid_tag(event.tag)) return fail("no event tag");
    // Numbers come first, and a '#' field ends the line's fields.
    for (std::string_view field = next_field(line); !field.empty(); field = next_field(line)) {
      if (field[0] == '#') {
        int64_t length = 0;
        if (!next_field(line).empty()) return fail("a field after the payload's length");
        if (!parse_number(field.substr(1), length) || length < 0) return fail("bad payload length");
        size_t start = end + 1;
        // The payload must fit in what is left of the file and be followed by a '\n'; for "#3"
        // followed by "abcd\n", the byte after three payload bytes is 'd', so this counts as cut
        // short.
        if (static_cast<uint64_t>(length) > file.size() - start ||
            file.size() - start - length < 1 || file[start + length] != '\n') {
          return fail("payload cut short");
        }
        event.has_bytes = true;
        event.bytes = std::string(file.substr(start, length));
        // This moves `end` to the payload's closing newline so the next line starts right after
        // it.
        end = start + length;
        break;
      }
      int64_t n = 0;
      if (!parse_number(field, n)) return fail("bad number");
      event.numbers.push_back(n);
    }
    // An event is added only once its whole line has parsed, so on failure `events` holds just the
    // lines before it.
    events.push_back(std::move(event));
    pos = end + 1;
  }
  return true;
}

}  // namespace record
