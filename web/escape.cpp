/*
 * Converts CP437 game text to UTF-8 and escapes it for HTML or for JSON. utf8_of runs first in
 * both html_text and json_text, so the escapers only see UTF-8. Bytes of 0x80 and above never
 * equal an ASCII special character, so they pass through unchanged.
 */
#include "web/escape.h"

#include <cstdint>
#include <cstdio>

#include "platform/console.h"

namespace web {

std::string utf8_of(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    uint8_t byte = static_cast<uint8_t>(c);
    // Printable ASCII is the same in both encodings; every other byte goes through the platform
    // table.
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      out += platform::cp437_to_utf8(byte);
    }
  }
  return out;
}

std::string html_escape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string html_text(std::string_view cp437) { return html_escape(utf8_of(cp437)); }

std::string json_text(std::string_view cp437) {
  const std::string utf8 = utf8_of(cp437);
  std::string out = "\"";
  out.reserve(utf8.size() + 2);
  for (char c : utf8) {
    uint8_t byte = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace web
