// One seam for every read of a file (platform/files.h): recording a call keeps
// what each read returned, replaying it gives the same back, and the fuzz targets
// hand the readers their bytes from memory. Only reads pass here; writes go to
// the disk as ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"

namespace platform {

// Stands for read_file_range (and so read_file) while set: same arguments, same
// contract. read_file_range_from_disk reaches the disk whatever the hook.
using ReadHook = std::function<FileStatus(const std::string& path, uint64_t offset,
                                          size_t count, std::string& out)>;

// Sets the hook; an empty one gives the reads back to the disk.
void set_read_hook(ReadHook hook);

}  // namespace platform
