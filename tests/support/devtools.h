// Headless Chromium driven through its DevTools protocol on a pipe
// (--remote-debugging-pipe): JSON commands on descriptor 3, answers and events
// on descriptor 4, each message ended by a NUL. Uses the browser installed on
// the machine and never downloads one.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/json.h"

namespace devtools {

// Returns the path of the chromium program: $ORVEK_CHROMIUM when set, else the
// first chromium or chromium-browser on the PATH; "" when there is none.
inline std::string find_chromium() {
  if (const char* set = std::getenv("ORVEK_CHROMIUM"); set && *set) return set;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (const char* name : {"chromium", "chromium-browser"}) {
    size_t start = 0;
    while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::string candidate = dirs.substr(start, end - start) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  return "";
}

// Returns `text` as a JSON string, quotes included.
inline std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xf];
      out += hex[c & 0xf];
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Decodes standard base64 (as screenshots arrive).
inline std::string base64_decode(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    int v = value(c);
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return out;
}

class Browser {
 public:
  // How long one command may take on a loaded machine.
  static constexpr int kAnswerMs = 60000;

  // Starts `chromium` headless with a fresh profile in `profile_dir`, its own
  // output into `log_path`. On failure error() says why.
  Browser(const std::string& chromium, const std::string& profile_dir,
          const std::string& log_path) {
    int to_browser[2];
    int from_browser[2];
    if (pipe(to_browser) != 0 || pipe(from_browser) != 0) {
      error_ = "pipe failed";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int null_in = open("/dev/null", O_RDONLY);
      dup2(null_in, 0);
      if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
      }
      int in = dup(to_browser[0]);
      int out = dup(from_browser[1]);
      dup2(in, 3);
      dup2(out, 4);
      for (int fd = 5; fd < 1024; ++fd) close(fd);
      std::vector<std::string> args = {
          chromium,
          "--headless",
          "--no-sandbox",  // the tests may run as root, in a container
          "--disable-gpu",
          "--remote-debugging-pipe",
          "--user-data-dir=" + profile_dir,
          "--no-first-run",
          "--no-default-browser-check",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          "--disable-extensions",
          "--disable-default-apps",
          "--disable-dev-shm-usage",
          "--mute-audio",
          "about:blank",
      };
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(chromium.c_str(), argv.data());
      _exit(127);
    }
    close(to_browser[0]);
    close(from_browser[1]);
    to_ = to_browser[1];
    from_ = from_browser[0];
    signal(SIGPIPE, SIG_IGN);
  }

  ~Browser() {
    if (pid_ > 0) {
      if (to_ >= 0) send("Browser.close", "{}", "");
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      int status;
      while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
          kill(pid_, SIGKILL);
          waitpid(pid_, &status, 0);
          break;
        }
        usleep(20000);
      }
    }
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
  }
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  const std::string& error() const { return error_; }

  // Sends a command (to the page of `session`, or to the browser when empty)
  // and waits for its answer. Returns the answer's "result"; on an error answer
  // or a timeout, error() says why and an empty value is returned.
  test_json::Value call(const std::string& method, const std::string& params,
                        const std::string& session = "") {
    int id = send(method, params, session);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
    for (;;) {
      for (size_t i = 0; i < pending_.size(); ++i) {
        const test_json::Value& m = pending_[i];
        if (m["id"].kind == test_json::Value::number && m["id"].num == id) {
          test_json::Value answer = m;
          pending_.erase(pending_.begin() + static_cast<long>(i));
          if (answer.has("error")) {
            error_ = method + ": " + answer["error"]["message"].text;
            return {};
          }
          return answer["result"];
        }
      }
      if (!receive(end)) {
        error_ = method + ": no answer";
        return {};
      }
    }
  }

  // Waits for an event named `method` of `session` among the events from index
  // `from` of events() on; true when it came.
  bool wait_event(const std::string& method, const std::string& session, size_t from) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
    for (size_t seen = from;;) {
      for (; seen < events_.size(); ++seen) {
        if (events_[seen]["method"].text == method && events_[seen]["sessionId"].text == session) {
          return true;
        }
      }
      if (!receive(end)) return false;
    }
  }

  // Every event received so far.
  const std::vector<test_json::Value>& events() const { return events_; }

 private:
  int send(const std::string& method, const std::string& params, const std::string& session) {
    int id = ++last_id_;
    std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + quoted(method) +
                          ",\"params\":" + params;
    if (!session.empty()) message += ",\"sessionId\":" + quoted(session);
    message += "}";
    message += '\0';
    size_t done = 0;
    while (done < message.size()) {
      ssize_t n = write(to_, message.data() + done, message.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return id;
  }

  // Reads what has arrived, waiting until `end` for something; files answers in
  // pending_ and events in events_. False when nothing came by then.
  bool receive(std::chrono::steady_clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p = {from_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[65536];
    ssize_t n = read(from_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    for (size_t nul = buffer_.find('\0'); nul != std::string::npos; nul = buffer_.find('\0')) {
      test_json::Value message;
      if (test_json::parse(buffer_.substr(0, nul), message)) {
        (message.has("id") ? pending_ : events_).push_back(std::move(message));
      }
      buffer_.erase(0, nul + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  int last_id_ = 0;
  std::string buffer_;
  std::string error_;
  std::vector<test_json::Value> pending_;
  std::vector<test_json::Value> events_;
};

}  // namespace devtools
