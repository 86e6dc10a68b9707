// The scripted caller of tests.

#include "platform/line.h"

namespace platform {

void MemoryLine::type(std::string_view piece) { pieces_.emplace_back(piece); }

void MemoryLine::type_ahead(std::string_view bytes) { received_.append(bytes); }

void MemoryLine::send(std::string_view bytes) { pending_out_.append(bytes); }

// Without a carrier, pending output is dropped; writes_ grows only for flushes that carried bytes.
bool MemoryLine::flush() {
  if (!carrier_) {
    pending_out_.clear();
    return false;
  }
  if (!pending_out_.empty()) {
    output_ += pending_out_;
    pending_out_.clear();
    ++writes_;
  }
  return true;
}

int MemoryLine::receive() {
  if (received_.empty()) return -1;
  // Read through unsigned char, so byte 0xFF returns 255 rather than -1, which means no input.
  int byte = static_cast<unsigned char>(received_.front());
  received_.erase(0, 1);
  return byte;
}

bool MemoryLine::input_waiting() { return !received_.empty(); }

void MemoryLine::discard_input() { received_.clear(); }

bool MemoryLine::feed_next() {
  // When the script is exhausted, the caller hangs up unless stay_on_line() was called.
  if (pieces_.empty()) {
    if (!stays_) carrier_ = false;
    return false;
  }
  received_ += pieces_.front();
  pieces_.pop_front();
  return true;
}

// Only flushes; the carrier is left as it is.
void MemoryLine::close() { flush(); }

}  // namespace platform
