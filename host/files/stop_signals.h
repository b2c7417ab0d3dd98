// SIGTERM, SIGINT and SIGHUP end a program without leaving a new file or
// folder beside an output, nor a child process running, and SIGXFSZ (a file
// size limit reached) is a write that fails with words instead of a kill; in
// the reader, so is SIGPIPE (a pipe's reader gone).
#pragma once

namespace velmira::host {

// endAtOnce: the tools; a signal removes the new files and ends the program
// as the signal does (status 128 + its number). Otherwise (the reader) the
// first signal is only noted, for the run to save what it writes and stop;
// a second one ends at once as for the tools. Blocking reads and writes
// return EINTR on a signal.
void CatchStopSignals(bool endAtOnce);
// The signal that asked the program to stop; 0 when none came.
int StopSignal();

// A child process that a signal ending the program ends first (SIGTERM,
// then waited for, so that it writes no more into the new files); at most
// 256 at once. Forgotten once it has been waited for.
void NoteChild(int pid);
void ForgetChild(int pid);

}  // namespace velmira::host
