// Keeping the realm's web pages up to date: the door after every call and the
// daily maintenance after the nightly work rewrite index.html and realm.json in
// the web directory that gameconfig --web-dir set (orvek.cfg).
#pragma once

#include <ctime>
#include <ostream>

namespace web {

// What became of a publish_realm().
enum class Published {
  written,  // both files replaced
  off,      // no web directory is set
  failed,   // not written; the reason went to the error stream
};

// Writes index.html and realm.json (both for `date`, the local time) into the
// web directory from the game directory's files (the working directory), under
// the game directory's lock. Each file is replaced whole, so a web server never
// serves half of one, with the permission bits of charac.inf less write for
// others. They are not flushed to disk: one lost to a crash of the system is
// written again at the next call, and a flush would cost more than the rest. A web directory that cannot be written, like any other failure here,
// never stops the program: one line on `err`, "<program>: web pages not
// written: <why>", and Published::failed.
Published publish_realm(const std::tm& date, const char* program, std::ostream& err);

}  // namespace web
