/*
 * Sends each ranged file read to the installed hook when one is set, otherwise to the disk.
 */
#include "platform/read_hook.h"

namespace platform {
namespace {

ReadHook& hook() {
  // Built on first use and empty until set_read_hook fills it.
  static ReadHook installed;
  return installed;
}

}  // namespace

void set_read_hook(ReadHook h) { hook() = std::move(h); }

FileStatus read_file_range(const std::string& path, uint64_t offset, size_t count,
                           std::string& out) {
  if (hook()) return hook()(path, offset, count, out);
  return read_file_range_from_disk(path, offset, count, out);
}

}  // namespace platform
