/*
 * Starts a Qt application, then either runs the registered benchmarks or, when called with
 * --detect-fresh, a path and a thread count, acts as the detection child and returns its result.
 */
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstring>

// Child process of the fresh-process detection benchmark (bench_detect.cpp).
int detectFreshChild(const QString &path, int threads);

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // widgets are measured too
    if (argc == 4 && std::strcmp(argv[1], "--detect-fresh") == 0)
        return detectFreshChild(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
