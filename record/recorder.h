// Recording the call of this process: with ORVEK_RECORD=DIR the door writes one
// <date>-<time>-<pid>.orvrec file (mode 0600) in DIR (format: record/tape.h).
//
// The recording sits at the door's seams with the outside (door/devices.h, the
// read hook of platform/read_hook.h, the signal flags of platform/signals.h) and
// keeps, in the order the door took them: the arguments and settings, every
// file read with its outcome and bytes, every clock reading and sleep, every
// look at the caller's line and the sysop's keyboard with what it gave, and
// every byte sent to the caller. Events are kept in memory and written when the
// caller or the sysop ends a line, when the call ends and when a sanitizer stops
// the program, so recording costs one write per line typed. A recording that
// cannot be made or written is said once on standard error and the call plays on.
#pragma once

namespace record {

// Settings that change what the door does; a recording keeps those that are set.
inline constexpr const char* kRecordedSettings[] = {
    "ORVEK_IDLE_MINUTES", "ORVEK_CHARSET", "ORVEK_CONSOLE", "ORVEK_COM1", "ORVEK_COM2",
    "ORVEK_COM3",         "ORVEK_COM4",    "ORVEK_COM5",    "ORVEK_COM6", "ORVEK_COM7",
    "ORVEK_COM8",         "ORVEK_COM9",    "COMSPEC",       "SHELL"};

// REQUIRES: `devices` is filled for the real call, nothing read yet.
// Starts recording this call into a new file of `dir`, wrapping the devices.
void start_recording(const char* dir, int argc, char** argv);

// Ends the recording of the call with its exit code and writes what is left.
// Does nothing when no recording runs.
void finish_recording(int code);

}  // namespace record
