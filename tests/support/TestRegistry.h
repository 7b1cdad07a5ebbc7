#pragma once
// Test classes register a factory here; the shared main runs each in turn.
#include <QObject>
#include <functional>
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
} // namespace testreg

// Place after the class definition in a test .cpp (which includes its .moc).
#define MIRDALE_TEST(Class) \
    static testreg::Add mirdale_test_reg_##Class(#Class, [] { return static_cast<QObject *>(new Class); });
