// Writes the seed corpora of the fuzz targets: mirdale_fuzz_seeds DIR
// (DIR/<target>/...); with --findings, the stored inputs of past findings.
#include "FuzzSeeds.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool findings = args.contains(QStringLiteral("--findings"));
    QStringList rest = args;
    rest.removeAll(QStringLiteral("--findings"));
    if (rest.size() != 1) {
        std::fprintf(stderr, "usage: mirdale_fuzz_seeds [--findings] DIR\n");
        return 2;
    }
    const bool ok = findings ? fuzzseeds::writeFindings(rest.first()) : fuzzseeds::writeSeeds(rest.first());
    return ok ? 0 : 1;
}
