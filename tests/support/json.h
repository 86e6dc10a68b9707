// A small JSON reader for tests: parses a whole document into a tree of values,
// strictly (RFC 8259), so a test both checks that a text is valid JSON and looks
// into it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace test_json {

// One parsed node: kind tells which field holds the content; the other fields keep their defaults.
struct Value {
  enum Kind { null, boolean, number, string, array, object };
  Kind kind = null;
  bool flag = false;
  double num = 0;
  std::string text;  // UTF-8
  std::vector<Value> items;
  std::map<std::string, Value> members;

  // The member `key` of an object; a null value when there is none.
  const Value& operator[](const std::string& key) const {
    // A shared null for absent keys, so chains such as m["error"]["message"].text give "" instead
    // of throwing, also on a non-object.
    static const Value none;
    auto found = members.find(key);
    return found == members.end() ? none : found->second;
  }
  // items.at throws std::out_of_range on a bad index.
  const Value& operator[](size_t i) const { return items.at(i); }
  bool has(const std::string& key) const { return members.count(key) != 0; }
};

class Parser {
 public:
  // Only a view is kept: the text must outlive the parser.
  explicit Parser(std::string_view text) : text_(text) {}

  // Parses the whole text. Returns false, with the offset of the fault in
  // `error_at`, when it is no valid JSON document.
  bool parse(Value& out) {
    skip_blanks();
    if (!value(out)) return false;
    skip_blanks();
    // Only blanks may follow the value; "1 2" fails with error_at 2.
    if (pos_ != text_.size()) return fail();
    return true;
  }
  size_t error_at = 0;

 private:
  bool fail() {
    error_at = pos_;
    return false;
  }
  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t')) {
      ++pos_;
    }
  }
  bool literal(std::string_view word) {
    // substr stops at the end of the text, so a cut-off word just mismatches.
    if (text_.substr(pos_, word.size()) != word) return fail();
    pos_ += word.size();
    return true;
  }
  bool value(Value& out) {
    if (pos_ >= text_.size()) return fail();
    char c = text_[pos_];
    if (c == '{') return object(out);
    if (c == '[') return array(out);
    if (c == '"') {
      out.kind = Value::string;
      return string(out.text);
    }
    if (c == 't' || c == 'f') {
      out.kind = Value::boolean;
      out.flag = c == 't';
      return literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      out.kind = Value::null;
      return literal("null");
    }
    // Anything else is left to number, which fails at once on a non-digit, giving that offset.
    return number(out);
  }
  bool number(Value& out) {
    size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    if (pos_ >= text_.size() || !isdigit(text_[pos_])) return fail();
    // A leading zero is taken alone: "012" parses 0 and then fails on the leftover '1' in the
    // caller.
    if (text_[pos_] == '0') {
      ++pos_;
    } else {
      while (pos_ < text_.size() && isdigit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      // A fraction needs a digit after '.', and an exponent needs one after its sign, so "1." and
      // "1e+" fail.
      if (pos_ >= text_.size() || !isdigit(text_[pos_])) return fail();
      while (pos_ < text_.size() && isdigit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (pos_ >= text_.size() || !isdigit(text_[pos_])) return fail();
      while (pos_ < text_.size() && isdigit(text_[pos_])) ++pos_;
    }
    out.kind = Value::number;
    out.num = std::stod(std::string(text_.substr(start, pos_ - start)));
    return true;
  }
  static bool isdigit(char c) { return c >= '0' && c <= '9'; }
  // Example: U+00E9 takes two bytes, 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
  static void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool hex4(uint32_t& cp) {
    // pos_ advances per digit, so a bad digit fails just past itself.
    if (pos_ + 4 > text_.size()) return fail();
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      char h = text_[pos_++];
      cp <<= 4;
      if (h >= '0' && h <= '9') cp |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') cp |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') cp |= static_cast<uint32_t>(h - 'A' + 10);
      else return fail();
    }
    return true;
  }
  bool string(std::string& out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      unsigned char c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') return true;
      // JSON forbids raw control characters inside strings; they must be escaped.
      if (c < 0x20) return fail();
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (pos_ >= text_.size()) return fail();
      char e = text_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            uint32_t low;
            if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return fail();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(out, cp);
          break;
        }
        default:
          return fail();
      }
    }
    // The text ended before the closing quote.
    return fail();
  }
  bool array(Value& out) {
    out.kind = Value::array;
    ++pos_;
    skip_blanks();
    // Only a ']' right after '[' makes an empty array; "[1,]" fails because value() then finds
    // ']'.
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      skip_blanks();
      out.items.emplace_back();
      if (!value(out.items.back())) return false;
      skip_blanks();
      if (pos_ >= text_.size()) return fail();
      if (text_[pos_] == ']') {
        ++pos_;
        return true;
      }
      // Any byte other than ',' or ']' after an element fails, at the offset just past it.
      if (text_[pos_++] != ',') return fail();
    }
  }
  bool object(Value& out) {
    out.kind = Value::object;
    ++pos_;
    skip_blanks();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      skip_blanks();
      // Keys must be strings; '{1:2}' fails here.
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail();
      std::string key;
      if (!string(key)) return false;
      skip_blanks();
      if (pos_ >= text_.size() || text_[pos_++] != ':') return fail();
      skip_blanks();
      if (!value(out.members[key])) return false;
      skip_blanks();
      if (pos_ >= text_.size()) return fail();
      if (text_[pos_] == '}') {
        ++pos_;
        return true;
      }
      if (text_[pos_++] != ',') return fail();
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// Parses `text`; true when it is one valid JSON document.
inline bool parse(std::string_view text, Value& out) { return Parser(text).parse(out); }

}  // namespace test_json
