// Each processing step type run file to file by the step-list job on the
// 50,000-trace channel, at 512 and 1024 samples per trace. Counters, measured
// in the same run as the step so that both see the same machine load:
//   xFloor  step time / time of the plain block-wise read and write of the
//           same file (BM_Floor_ReadWrite), taken right after each run
//   xCopy   step time / time of the kernel's copy of the same file
//           (copy_file_range), taken right after each run
//   1T/NT   (migration, filters, deconvolution) one-thread time / all-thread time
//   peakMB  peak resident memory during the step above the memory before it
//           (spare block memory kept from earlier steps counts as before)
//   rssMB   peak resident memory of the process during the step
#include "BenchData.h"
#include "core/QProcessParam.h"
#include "core/dsp/ParallelFor.h"
#include "engine/FileProcessThread.h"
#include "engine/OutputGeometry.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <functional>

namespace {

struct StepSpec {
    const char *name;
    qint32 type;
    std::function<ParamBlock *(int scanLen)> block;
    int markCount = 0;
    bool threadRatio = false; // also time the step on one thread
};

// Resident memory in kB: the current value, or the peak since the last reset.
qint64 residentKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

QProcessParam *makeStep(const StepSpec &spec, int scanLen, const QString &in, const QString &out)
{
    auto *s = new QProcessParam;
    s->setType(spec.type);
    s->setFilePath(in);
    s->setOutFilePath(out);
    s->setParam(spec.block ? spec.block(scanLen) : nullptr);
    s->setSampleRange(4, 0);
    QFile f(in);
    RadarHeader h;
    OutputShape shape;
    if (f.open(QIODevice::ReadOnly) && h.read(&f)
        && outputShape(*s, h, h.scanCount(f.size()), spec.markCount, OutputOrigin::Document, shape))
        createOutputFile(out, shape);
    return s;
}

// Runs a one-step list job to its end; the handed-over step and work record
// are deleted as the document would.
void runStep(QProcessParam *step)
{
    FileProcessThread t;
    t.setJobKind(JobKind::StepList);
    t.setProcessParams({step});
    t.start();
    t.wait();
}

void benchStep(benchmark::State &state, const StepSpec &spec)
{
    const int scanLen = int(state.range(0));
    const QString in = benchdata::profile(scanLen);
    const QString out = benchdata::outPath(QStringLiteral("step-%1-%2.grd").arg(spec.type).arg(scanLen));
    const QString floorOut = benchdata::outPath(QStringLiteral("floor-%1.grd").arg(scanLen));
    qint64 bytes = 0, stepNs = 0, floorNs = 0, copyNs = 0, oneNs = 0, peakKb = 0, rssKb = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        state.PauseTiming();
        // Each run writes a new output, as a step list does.
        QFile::remove(out);
        QProcessParam *step = makeStep(spec, scanLen, in, out);
        const qint64 before = residentKb("VmRSS:");
        resetPeakMemory();
        state.ResumeTiming();
        clock.start();
        runStep(step);
        stepNs += clock.nsecsElapsed();
        state.PauseTiming();
        peakKb = qMax(peakKb, residentKb("VmHWM:") - before);
        rssKb = qMax(rssKb, residentKb("VmHWM:"));
        bytes = QFile(in).size() + QFile(out).size();
        if (qEnvironmentVariableIsSet("MIRDALE_BENCH_SUMS") && state.iterations() == 0) {
            // The output's digest, to compare outputs between builds.
            QFile o(out);
            QCryptographicHash h(QCryptographicHash::Md5);
            if (o.open(QIODevice::ReadOnly) && o.seek(1024) && h.addData(&o)) // traces, not the dated header
                fprintf(stderr, "sum %s/%d %s\n", spec.name, scanLen, h.result().toHex().constData());
        }
        clock.start();
        benchdata::copyBlockwise(in, floorOut);
        floorNs += clock.nsecsElapsed();
        QFile::remove(floorOut);
        clock.start();
        benchdata::copyKernel(in, floorOut);
        copyNs += clock.nsecsElapsed();
        if (spec.threadRatio) {
            dsp::setDefaultThreadCount(1);
            QFile::remove(out);
            QProcessParam *single = makeStep(spec, scanLen, in, out);
            clock.start();
            runStep(single);
            oneNs += clock.nsecsElapsed();
            dsp::setDefaultThreadCount(0);
        }
        state.ResumeTiming();
    }
    // Outputs left behind would be written back to disk during later runs.
    QFile::remove(out);
    QFile::remove(floorOut);
    benchdata::report(state, benchdata::Traces, bytes);
    if (floorNs > 0)
        state.counters["xFloor"] = double(stepNs) / double(floorNs);
    if (copyNs > 0)
        state.counters["xCopy"] = double(stepNs) / double(copyNs);
    if (spec.threadRatio && stepNs > 0)
        state.counters["1T/NT"] = double(oneNs) / double(stepNs);
    state.counters["peakMB"] = double(peakKb) / 1024.0;
    state.counters["rssMB"] = double(rssKb) / 1024.0;
}

const std::vector<StepSpec> &specs()
{
    static const std::vector<StepSpec> list = {
        {"Dewow", StepType::Dewow, [](int) { auto p = new ZeroOffParam; p->freq = 400; p->timeWnd = 50.f; p->ratio = 1.f; return p; }},
        {"TimeZero", StepType::ZeroPoint, [](int) { auto p = new ZeroPointParam; p->zeroSample = 20; return p; }},
        {"Gain", StepType::ManualGain, [](int n) {
             auto p = new PlusParam;
             p->scanLen = n;
             for (int j = 0; j < n; ++j)
                 p->factors[j] = 1.0 + j * 0.01;
             return p;
         }},
        {"Fir", StepType::FirFilter, [](int) { auto p = new FirFilterParam; p->timeWnd = 50; p->lowFreq = 100; p->highFreq = 800; return p; }, 0, true},
        {"Iir", StepType::IirFilter, [](int) { auto p = new IirFilterParam; p->timeWnd = 50; p->lowFreq = 100; p->highFreq = 800; return p; }, 0, true},
        {"SubMeanTrace", StepType::SubMeanTrace, [](int) { return new SubBkParam; }},
        {"Background", StepType::SubBkWindow, [](int) { auto p = new SubBkWindowParam; p->window = 200; return p; }},
        {"RunningAverage", StepType::MoveAve, [](int) { auto p = new MoveAveParam; p->window = 20; return p; }},
        {"Stacking", StepType::MoveAve, [](int) { auto p = new MoveAveParam; p->method = 1; p->window = 5; return p; }},
        {"Math", StepType::MathOpn, [](int) { auto p = new MathOpnParam; p->operation = 3; return p; }},
        {"Deconvolution", StepType::Deconvolution, [](int) { auto p = new DeconvolutionParam; p->filterLength = 31; p->predictionStep = 5; return p; }, 0, true},
        {"Hilbert", StepType::Hilbert, [](int) { auto p = new HilbertParam; p->kind = 1; return p; }, 0, true},
        {"Migration", StepType::Migration, [](int) {
             auto p = new MigrationParam;
             p->timeWnd = 50.f;
             p->zeroSample = 10;
             p->width = 60;
             p->velocity = 0.12;
             p->scanInter = 2.0;
             return p;
         }, 0, true},
        {"VerResample", StepType::VerResample, [](int n) { auto p = new VerResampleParam; p->newScanLen = n / 2; return p; }},
        {"HorResample", StepType::HorResample, [](int) { auto p = new HorResampleParam; p->mode = 1; p->n = 1; return p; }},
        {"Reverse", StepType::ReverseTraces, nullptr},
        {"Polarity", StepType::ReversePolarity, nullptr},
        {"NormaliseTotal", StepType::ScansStd, [](int) { auto p = new ScansStdParam; p->count = 40000; return p; }},
        {"NormaliseMarks", StepType::ScansStd, [](int) { auto p = new ScansStdParam; p->stdType = 1; p->count = 400; p->markDistance = 1000.f; return p; }, 100},
        {"Cut", StepType::CutProfile, [](int) { auto p = new CutProfileParam; p->beginScan = 0; p->endScan = 39999; return p; }},
    };
    return list;
}

const bool registered = [] {
    for (const StepSpec &spec : specs())
        benchmark::RegisterBenchmark((std::string("BM_Step_") + spec.name).c_str(),
                                     [spec](benchmark::State &s) { benchStep(s, spec); })
            ->Arg(512)
            ->Arg(1024)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

} // namespace
