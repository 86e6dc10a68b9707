// Texts of the game (CP437 bytes, written by callers, the sysop or a BBS) made
// safe for a web page and for JSON: every byte becomes its Unicode character,
// and every character that means something to HTML or JSON is escaped, so that
// a text can only ever show as itself.
#pragma once

#include <string>
#include <string_view>

namespace web {

// Returns the UTF-8 form of the CP437 text: characters 1 to 31 and 127 as the
// glyphs the PC drew for them (box and block characters included), NUL as a blank.
std::string utf8_of(std::string_view cp437);

// Returns the CP437 text as HTML text, fit for an element's content and for a
// double- or single-quoted attribute: & < > " ' escaped.
std::string html_text(std::string_view cp437);

// Returns `utf8` as HTML text, escaped like html_text().
std::string html_escape(std::string_view utf8);

// Returns the CP437 text as a JSON string, quotes included. Besides " and \ and
// the control characters, < > & are written as \u escapes, so the text stays
// inert even when a page embeds the JSON in a script element.
std::string json_text(std::string_view cp437);

}  // namespace web
