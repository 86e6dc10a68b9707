/*
 * Turns the bytes of an ANSI text file into lines of styled runs and renders a line as HTML.
 * parse_ansi walks the bytes once and keeps a current AnsiStyle, which apply_sgr updates from each
 * ESC [ ... m sequence. add_char appends each visible byte to the line's last run, or opens a new
 * run when the style has changed, and trim strips the blanks at both ends of each line.
 * ansi_line_html then maps each run's style to classes through style_classes and escapes its text
 * with html_text.
 */
#include "web/ansi_text.h"

#include <cctype>

#include "web/escape.h"

namespace web {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kEndOfText = '\x1a';

// Applies the parameters of one SGR sequence ("0;31" etc.) to `style`.
void apply_sgr(std::string_view params, AnsiStyle& style) {
  // An empty parameter list, as in "ESC [ m", acts like "0" and resets the style.
  if (params.empty()) params = "0";
  while (true) {
    size_t end = params.find(';');
    std::string_view field = params.substr(0, end);
    int code = 0;
    // The fields "1;31" give code 1, then code 31: bright red text. An empty field, as in ";31",
    // counts as 0 and resets the style first.
    for (char c : field) code = code * 10 + (c - '0');
    if (code == 0) {
      style = AnsiStyle{};
    } else if (code == 1) {
      style.bright = true;
    } else if (code == 22) {
      style.bright = false;
    } else if (code >= 30 && code <= 37) {
      style.fg = code - 30;
    } else if (code == 39) {
      style.fg = AnsiStyle{}.fg;
    } else if (code >= 40 && code <= 47) {
      style.bg = code - 40;
    } else if (code == 49) {
      style.bg = AnsiStyle{}.bg;
    }
    if (end == std::string_view::npos) break;
    params.remove_prefix(end + 1);
  }
}

void add_char(AnsiLine& line, const AnsiStyle& style, char c) {
  // A new run starts only when the style differs from the last run's, so consecutive bytes of one
  // style share a run.
  if (line.runs.empty() || !(line.runs.back().style == style)) line.runs.push_back({style, {}});
  line.runs.back().text += c;
}

// Drops the blanks at both ends of the line, and the runs left empty.
void trim(AnsiLine& line) {
  while (!line.runs.empty()) {
    std::string& text = line.runs.front().text;
    size_t start = text.find_first_not_of(' ');
    if (start != std::string::npos) {
      text.erase(0, start);
      break;
    }
    // A run of nothing but blanks is dropped whole and the next run is examined. A line of only
    // blanks ends with no runs, which parse_ansi and log_entries treat as an empty line.
    line.runs.erase(line.runs.begin());
  }
  while (!line.runs.empty()) {
    std::string& text = line.runs.back().text;
    size_t last = text.find_last_not_of(' ');
    if (last != std::string::npos) {
      text.erase(last + 1);
      break;
    }
    line.runs.pop_back();
  }
}

}  // namespace

std::string AnsiLine::plain() const {
  std::string text;
  for (const AnsiRun& run : runs) text += run.text;
  return text;
}

std::vector<AnsiLine> parse_ansi(std::string_view bytes) {
  std::vector<AnsiLine> lines(1);
  AnsiStyle style;
  for (size_t i = 0; i < bytes.size() && bytes[i] != kEndOfText; ++i) {
    char c = bytes[i];
    // The sequence is skipped up to its first byte that is not a digit, ';' or '?', and only an
    // 'm' there changes the style. Setting i to end lets the loop's ++i step past that final byte,
    // for example the 'H' of ESC [ 2 ; 5 H.
    if (c == kEscape && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = i + 2;
      while (end < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';' ||
              bytes[end] == '?')) {
        ++end;
      }
      if (end < bytes.size() && bytes[end] == 'm') apply_sgr(bytes.substr(i + 2, end - i - 2), style);
      i = end;
    } else if (c == '\n') {
      trim(lines.back());
      lines.emplace_back();
    } else if (c != '\r' && c != kEscape) {
      add_char(lines.back(), style, c == '\t' ? ' ' : c);
    }
  }
  trim(lines.back());
  // Only the last line is removed when it is empty, so a trailing newline adds no line, while
  // blank lines inside the text stay as separators.
  if (lines.back().runs.empty()) lines.pop_back();
  return lines;
}

std::string style_classes(const AnsiStyle& style) {
  std::string classes;
  auto add = [&classes](const std::string& name) {
    classes += (classes.empty() ? "" : " ") + name;
  };
  // Example: fg 1, bg 4 and bright give "f1 g4 hi". The default style gives "", and ansi_line_html
  // writes such a run without a span.
  if (style.fg != AnsiStyle{}.fg) add("f" + std::to_string(style.fg));
  if (style.bg != AnsiStyle{}.bg) add("g" + std::to_string(style.bg));
  if (style.bright) add("hi");
  return classes;
}

std::string ansi_line_html(const AnsiLine& line) {
  std::string html;
  for (const AnsiRun& run : line.runs) {
    const std::string classes = style_classes(run.style);
    if (classes.empty()) {
      html += html_text(run.text);
    } else {
      html += "<span class=\"" + classes + "\">" + html_text(run.text) + "</span>";
    }
  }
  return html;
}

}  // namespace web
