/*
 * Drives BlockStream through 40 blocks of five pieces with three slots, using stages that do no
 * real work but stamp what happens into a shared Log. The stamps come from one counter advanced
 * under a mutex, so events from different threads fall into a single order. Once run has returned,
 * the tests compare these stamps, the list of blocks reported as written and the stream's limit.
 * The same stages can be told to fail a read or a write, or to raise the stop flag at a chosen
 * block.
 */
#include "support/TestRegistry.h"
#include "engine/BlockStream.h"

#include <QtTest>
#include <mutex>

// The order the stream keeps between a slot's read, its pieces and its write,
// and where a failure or a stop leaves the blocks, with reads done by the
// writer and by a reader thread of their own.
class TestBlockStream : public QObject {
    Q_OBJECT

    static constexpr int Blocks = 40;
    // Far fewer slots than blocks, so that each slot has to be used again and a read that comes
    // too early can be noticed.
    static constexpr int Slots = 3;
    static constexpr int Pieces = 5;

    // What the stages saw: per block, the steps in the order they happened.
    struct Log {
        std::mutex mutex;
        // Advances once for each read, piece and write, so a full run takes 40 * (1 + 5 + 1) = 280
        // ticks. The written stage does not advance it.
        int clock = 0;
        // Round brackets matter: braces would make a vector of the two elements 40 and -1. A stamp
        // of -1 means the event never happened.
        std::vector<int> readAt = std::vector<int>(Blocks, -1), writeAt = std::vector<int>(Blocks, -1);
        std::vector<int> firstPieceAt = std::vector<int>(Blocks, -1), lastPieceAt = std::vector<int>(Blocks, -1);
        std::vector<int> piecesRun = std::vector<int>(Blocks, 0);
        // -1 marks a free slot. The read stage enters its block and the write stage clears it,
        // which is how early reads and mixed-up pieces are found.
        std::vector<qint64> slotHolds = std::vector<qint64>(Slots, -1); // block whose data is in the slot
        bool slotClobbered = false, pieceOfWrongBlock = false;
        std::vector<qint64> written;
    };

    // The stages keep a reference to the log, so it must outlive the run. Block numbers start at
    // 0, so the default -1 matches no block and switches that failure or stop off.
    static BlockStream::Stages stages(Log &log, bool wholeBlockReads, qint64 failRead = -1, qint64 failWrite = -1,
                                      qint64 stopAt = -1, std::atomic<bool> *stop = nullptr)
    {
        BlockStream::Stages s;
        s.wholeBlockReads = wholeBlockReads;
        s.read = [&log, failRead](qint64 k, int slot) {
            std::lock_guard<std::mutex> lock(log.mutex);
            log.readAt[size_t(k)] = log.clock++;
            // A slot is read into only once the block before in it is written.
            if (log.slotHolds[size_t(slot)] >= 0)
                log.slotClobbered = true;
            log.slotHolds[size_t(slot)] = k;
            return k != failRead;
        };
        s.piece = [&log, stopAt, stop](qint64 k, int slot, int) {
            std::lock_guard<std::mutex> lock(log.mutex);
            // The first piece notes the clock without advancing it; the next stamp does that. A
            // block's first and last stamps are therefore equal after one piece and four or more
            // apart after five.
            if (log.firstPieceAt[size_t(k)] < 0)
                log.firstPieceAt[size_t(k)] = log.clock;
            log.lastPieceAt[size_t(k)] = log.clock++;
            ++log.piecesRun[size_t(k)];
            if (log.slotHolds[size_t(slot)] != k)
                log.pieceOfWrongBlock = true;
            if (stop && k == stopAt)
                stop->store(true);
        };
        s.write = [&log, failWrite](qint64 k, int slot) {
            std::lock_guard<std::mutex> lock(log.mutex);
            log.writeAt[size_t(k)] = log.clock++;
            // The slot counts as free even when this write is the one told to fail.
            log.slotHolds[size_t(slot)] = -1;
            return k != failWrite;
        };
        s.written = [&log](qint64 k) {
            std::lock_guard<std::mutex> lock(log.mutex);
            log.written.push_back(k);
        };
        return s;
    }

    static std::vector<qint64> upTo(qint64 n)
    {
        std::vector<qint64> v;
        for (qint64 k = 0; k < n; ++k)
            v.push_back(k);
        return v;
    }

private slots:
    // QtTest does not run slots ending in _data as tests, so this table can be shared by calling
    // it from another _data slot.
    void modes_data()
    {
        QTest::addColumn<bool>("wholeBlockReads");
        QTest::addColumn<int>("threads");
        QTest::newRow("reads by the writer, all cores") << false << 0;
        QTest::newRow("reads by the writer, one thread") << false << 1;
        QTest::newRow("reader thread, all cores") << true << 0;
        QTest::newRow("reader thread, two threads") << true << 2;
    }

    void everyBlockInOrder_data() { modes_data(); }
    void everyBlockInOrder()
    {
        QFETCH(bool, wholeBlockReads);
        QFETCH(int, threads);
        Log log;
        std::atomic<bool> stop{false};
        // The vector gives the number of pieces for each block, here 5 for all 40.
        BlockStream stream(std::vector<int>(Blocks, Pieces), Slots);
        QCOMPARE(stream.run(stages(log, wholeBlockReads), stop, threads), BlockStream::End::Done);
        QCOMPARE(stream.limit(), qint64(Blocks));
        QVERIFY(!log.slotClobbered);
        QVERIFY(!log.pieceOfWrongBlock);
        for (int k = 0; k < Blocks; ++k) {
            QCOMPARE(log.piecesRun[size_t(k)], Pieces);
            QVERIFY(log.readAt[size_t(k)] < log.firstPieceAt[size_t(k)]);
            QVERIFY(log.lastPieceAt[size_t(k)] < log.writeAt[size_t(k)]);
            if (k > 0)
                QVERIFY(log.writeAt[size_t(k - 1)] < log.writeAt[size_t(k)]);
            // With three slots, block 3 can be read only after block 0 is written, block 4 only
            // after block 1, and so on.
            if (k >= Slots)
                QVERIFY(log.writeAt[size_t(k - Slots)] < log.readAt[size_t(k)]);
        }
        QCOMPARE(log.written, upTo(Blocks));
    }

    void failureOrStopKeepsTheBlocksBefore_data()
    {
        // The limit is the first block not kept, which equals the number of blocks written: a
        // failed write of block 9 leaves blocks 0 to 8. A limit of -1 means that the exact block
        // depends on timing.
        QTest::addColumn<bool>("wholeBlockReads");
        QTest::addColumn<int>("failRead");
        QTest::addColumn<int>("failWrite");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("limit");
        for (bool whole : {false, true}) {
            const char *mode = whole ? "reader thread" : "reads by the writer";
            QTest::addRow("%s: first read fails", mode) << whole << 0 << -1 << -1 << int(BlockStream::End::ReadFailed) << 0;
            // Block 17 lies well past the first three, so the failure comes while slots are being
            // reused.
            QTest::addRow("%s: a read after the first slots fails", mode)
                << whole << 17 << -1 << -1 << int(BlockStream::End::ReadFailed) << 17;
            QTest::addRow("%s: a write fails", mode) << whole << -1 << 9 << -1 << int(BlockStream::End::WriteFailed) << 9;
            QTest::addRow("%s: last write fails", mode)
                << whole << -1 << Blocks - 1 << -1 << int(BlockStream::End::WriteFailed) << Blocks - 1;
            QTest::addRow("%s: stopped", mode) << whole << -1 << -1 << 12 << int(BlockStream::End::Stopped) << -1;
        }
    }
    void failureOrStopKeepsTheBlocksBefore()
    {
        QFETCH(bool, wholeBlockReads);
        QFETCH(int, failRead);
        QFETCH(int, failWrite);
        QFETCH(int, stopAt);
        QFETCH(int, end);
        QFETCH(int, limit);
        Log log;
        std::atomic<bool> stop{false};
        BlockStream stream(std::vector<int>(Blocks, Pieces), Slots);
        // The flag goes in twice: by pointer for the piece stage to raise, and by reference for
        // the stream to watch.
        const BlockStream::End got =
            stream.run(stages(log, wholeBlockReads, failRead, failWrite, stopAt, &stop), stop, 0);
        QCOMPARE(int(got), end);
        QVERIFY(!log.slotClobbered);
        QVERIFY(!log.pieceOfWrongBlock);
        const qint64 l = stream.limit();
        if (limit >= 0) {
            QCOMPARE(l, qint64(limit));
        } else {
            // A stop ends the stream near the block that asked for it: at
            // the write or the piece under way then.
            QVERIFY(l >= stopAt - Slots && l <= stopAt + Slots);
        }
        // Blocks before the limit are complete and written, in order; none
        // from it on is written or told.
        QCOMPARE(log.written, upTo(l));
        // Blocks just past the limit may have been read and even had pieces run, since they were
        // already in slots. With a limit of 17 that can reach block 19; block 20 must be
        // untouched.
        for (qint64 k = 0; k < Blocks; ++k) {
            if (k < l) {
                QCOMPARE(log.piecesRun[size_t(k)], Pieces);
                // The block whose write fails is exempt from the check below, because its write
                // stage ran and left a stamp although the block does not count as written.
                QVERIFY(log.writeAt[size_t(k)] >= 0);
            } else if (k != failWrite) {
                QCOMPARE(log.writeAt[size_t(k)], -1);
            }
            // Nothing is read once the slot's block is beyond the limit.
            if (k >= l + Slots)
                QCOMPARE(log.readAt[size_t(k)], -1);
        }
        if (failRead >= 0)
            QCOMPARE(log.piecesRun[size_t(failRead)], 0);
    }
};
MIRDALE_TEST(TestBlockStream)
#include "tst_blockstream.moc"
