// What the realm's web pages cost a call: the time of one publish_realm() as the
// door makes it at the end of every call (orvek.cfg read, the game directory's
// lock, every game file read, index.html and realm.json generated and each
// replaced whole, flushed to disk), on a full realm: 20 characters in play and a
// busy day's logs. Also the part without the writes, to tell the disk's share.
//   web_bench [runs] [game directory]
// The game directory defaults to a fresh one under /tmp; give one on the disk
// your BBS uses to measure that disk. The goal is under 5 ms a call.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "data/gamelock.h"
#include "web/publish.h"
#include "web/realm.h"
#include "web/realm_fixture.h"
#include "web/realm_page.h"

namespace {

std::vector<double> time_runs(int count, const std::function<void()>& step) {
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    auto start = std::chrono::steady_clock::now();
    step();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  return ms;
}

void print(const char* what, const std::vector<double>& ms) {
  Figures f = figures(ms);
  std::printf("%-44s mean %6.3f ms  median %6.3f ms  p95 %6.3f ms\n", what, f.mean_ms, f.median_ms,
              f.p95_ms);
}

// A full realm: every slot in play, and a day of 60 calls, 30 duels and 30 jousts.
void write_full_realm() {
  web_fixture::write_realm("www");
  std::filesystem::create_directory("www");
  character_rec table[kSlots];
  load_characters(table);
  for (int slot = 0; slot < kSlots; ++slot) {
    table[slot].inuse = slot == 0 ? 89 : 1;
    table[slot].experience = 1000.0 * slot * slot;
  }
  save_characters(table);
  std::vector<std::string> callers, duels;
  for (int i = 0; i < 60; ++i) {
    callers.push_back(std::string(text_of(table[i % kSlots].name)));
    callers.push_back("Sun Dec 13 10:20:00 2026");
  }
  for (int i = 0; i < 30; ++i) {
    duels.push_back(std::string(text_of(table[i % kSlots].name)) + " vs. " +
                    std::string(text_of(table[(i + 1) % kSlots].name)));
    duels.push_back(std::string(text_of(table[i % kSlots].name)));
  }
  web_fixture::write_log("userlog.ans", callers);
  web_fixture::write_log("mystical.ans", duels);
  web_fixture::write_log("jousts.ans", duels);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 500;
  std::string dir = argc > 2 ? argv[2] : "";
  bool made = dir.empty();
  if (made) {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvek-web-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    dir = pattern;
  }
  std::filesystem::current_path(dir);
  write_full_realm();
  const std::tm date = web_fixture::date();
  std::ostringstream err;

  print("publish_realm (the whole per-call cost)", time_runs(runs, [&] {
          if (web::publish_realm(date, "web_bench", err) != web::Published::written) {
            std::fprintf(stderr, "not written: %s", err.str().c_str());
            std::exit(1);
          }
        }));
  size_t html_size = 0, json_size = 0;
  print("  of it: lock, read and generate, no write", time_runs(runs, [&] {
          GameLock lock;
          web::Realm realm = web::load_realm(date, "The BBS");
          html_size = web::realm_html(realm).size();
          json_size = web::realm_json(realm).size();
        }));
  std::printf("index.html %zu bytes, realm.json %zu bytes, %d runs in %s\n", html_size, json_size,
              runs, dir.c_str());
  if (made) std::filesystem::remove_all(dir);
  return 0;
}
