/*
 * Reads and writes orvek.cfg as "key=value" lines. kKeys maps each key name to an OrvekSettings
 * member through a member pointer, so loading, rewriting and appending all walk the same table.
 * Both paths read at most kLongestFile bytes and convert DOS text before splitting on '\n'. Saving
 * rebuilds the present file's text around the settings and replaces the file whole.
 */
#include "data/orvek_settings.h"

#include <utility>
#include <vector>

namespace {

constexpr size_t kLongestFile = 64 * 1024;

using Member = std::string OrvekSettings::*;

struct Key {
  const char* name;
  Member member;
};

constexpr Key kKeys[] = {
    {"web-dir", &OrvekSettings::webdir},
    {"bbs-name", &OrvekSettings::bbsname},
};

// Returns the key of a "key=value" line, or null for any other line.
const Key* key_of(std::string_view line) {
  // The key is everything before the first '=', compared exactly, so letter case and leading
  // blanks count; the loader keeps everything after that '=', including further '=' signs.
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return nullptr;
  std::string_view name = line.substr(0, equals);
  for (const Key& key : kKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

// A final '\n' adds no empty last line, and a last line without one is still returned; empty lines
// in the middle are kept.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

}  // namespace

platform::FileStatus load_orvek_settings(OrvekSettings& settings) {
  std::string bytes;
  platform::FileStatus status =
      platform::read_file_range(kOrvekSettingsFile, 0, kLongestFile, bytes);
  if (!status) return status;
  const std::string text = platform::from_dos_text(bytes);
  for (std::string_view line : lines_of(text)) {
    if (const Key* key = key_of(line)) {
      // A key that appears twice is assigned twice, so the last line wins.
      settings.*key->member = std::string(line.substr(line.find('=') + 1));
    }
  }
  return status;
}

std::string orvek_settings_text(std::string_view old, const OrvekSettings& settings) {
  std::string text;
  // Only the first line of each key is rewritten; later lines of the same key are dropped, so the
  // new text holds one line per key.
  bool written[std::size(kKeys)] = {};
  for (std::string_view line : lines_of(old)) {
    if (const Key* key = key_of(line)) {
      size_t index = static_cast<size_t>(key - kKeys);
      if (written[index]) continue;
      text += std::string(key->name) + "=" + settings.*key->member + "\n";
      written[index] = true;
    } else {
      text += std::string(line) + "\n";
    }
  }
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    if (!written[i]) text += std::string(kKeys[i].name) + "=" + settings.*kKeys[i].member + "\n";
  }
  return text;
}

platform::FileStatus save_orvek_settings(const OrvekSettings& settings) {
  std::string bytes;
  platform::FileStatus status =
      platform::read_file_range(kOrvekSettingsFile, 0, kLongestFile, bytes);
  // A missing file is read as empty text, so saving creates it; any other read failure returns
  // before anything is written.
  if (!status && status.kind != platform::FileStatus::missing) return status;
  return platform::replace_file(kOrvekSettingsFile,
                                orvek_settings_text(platform::from_dos_text(bytes), settings));
}
