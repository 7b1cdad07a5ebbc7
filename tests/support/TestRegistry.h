#pragma once
// Test classes register a factory here; the shared main runs each in turn.
#include <QObject>
#include <QStringList>
#include <functional>
#include <sys/types.h>
#include <vector>

namespace testreg {
struct Entry {
    const char *name;
    std::function<QObject *()> make;
};
std::vector<Entry> &entries();
struct Add {
    Add(const char *name, std::function<QObject *()> make) { entries().push_back({name, std::move(make)}); }
};

// Bodies of child processes. A test that needs a process of its own to run a
// job in starts the test program again (startChild) instead of forking the
// threaded test process: a fork copies locks and pools that other threads
// held at that moment, and the child may wait on them forever. The program
// started so runs only the named body with its arguments and exits with its
// result; the body talks to the parent through childReadFd()/childWriteFd().
using ChildBody = std::function<int(const QStringList &args)>;
struct ChildEntry {
    const char *name;
    ChildBody body;
};
std::vector<ChildEntry> &childEntries();
struct AddChild {
    AddChild(const char *name, ChildBody body) { childEntries().push_back({name, std::move(body)}); }
};

// Starts this test program as a child running the body `name` with args.
// fromChild is the parent's end of a pipe the child writes to, toChild of one
// it reads from (-1 when not wanted). Returns the child's id, -1 on failure.
pid_t startChild(const char *name, const QStringList &args, int *fromChild, int *toChild = nullptr);
// In a child: the ends of the pipes to and from the parent (-1 when none).
int childReadFd();
int childWriteFd();
} // namespace testreg

// Place after the class definition in a test .cpp (which includes its .moc).
#define MIRDALE_TEST(Class) \
    static testreg::Add mirdale_test_reg_##Class(#Class, [] { return static_cast<QObject *>(new Class); });

// Registers a child body (a function int(const QStringList &)) under a name
// unique in the test program.
#define MIRDALE_TEST_CHILD(Name, Body) static testreg::AddChild mirdale_test_child_##Name(#Name, Body);
