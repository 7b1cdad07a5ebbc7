#pragma once
// Under a file-size limit (ulimit -f) a write past it fails with EFBIG and
// takes the writer's failure path, instead of the signal the kernel sends
// with it ending the program part way through an edit of several files.
//
// The signal is caught by a handler that does nothing rather than ignored:
// a caught signal is back at its default in every program this one starts
// (the system programs, viewers of reports, whatever a library starts),
// where an ignored one would be handed down.
namespace filesizelimit {

// Installs the handler; called once at start-up, before any thread starts.
void survive();

} // namespace filesizelimit
