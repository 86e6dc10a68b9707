// Signals of a door process. SIGHUP means the caller is gone; SIGTERM asks the door
// to save and leave; SIGWINCH (the sysop's terminal changed its size) only wakes
// the door so that its console is redrawn; SIGPIPE is ignored (a failed write is
// noticed as a lost carrier instead). Handlers only set flags and wake
// wait_for_input().
//
// The keyboard's signals (SIGINT, SIGQUIT, SIGTSTP) are ignored: the caller's
// terminal is raw during a call, but around its start and end a Ctrl-C, Ctrl-\ or
// Ctrl-Z typed by the caller must not kill or stop the door, least of all while
// it saves. The sysop's shell gets them back (platform/shell.h).
#pragma once

namespace platform {

void install_signal_handlers();

// True once SIGHUP has arrived.
bool hangup_received();

// True once SIGTERM has arrived.
bool terminate_received();

// The flags as the program reads them can be observed or replaced (recording and
// replaying a call): with a hook set, hangup_received() and terminate_received()
// return hook(flag, whether its signal has arrived). Null: no hook.
enum class SignalFlag { hangup, terminate };
using SignalHook = bool (*)(SignalFlag flag, bool arrived);
void set_signal_hook(SignalHook hook);

// Descriptor that becomes readable when a signal arrives (for poll), -1 before
// install_signal_handlers().
int signal_fd();

// Empties the descriptor of signal_fd() once a wait has woken; the flags stay.
void clear_signal_fd();

// Clears both flags (tests).
void reset_signals_for_testing();

}  // namespace platform
