// The side-by-side jobs the redraw plans its runs in: every job computed once, used in the order
// of the jobs on the calling thread, and no slot handed to another job before the use of the one
// before it in that slot has returned, whatever the number of threads and slots.

#include "sidebyside.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace chart;

class TestSideBySide : public QObject {
    Q_OBJECT

private slots:
    void jobsUsedInOrderSlotsNotShared_data();
    void jobsUsedInOrderSlotsNotShared();
};

void TestSideBySide::jobsUsedInOrderSlotsNotShared_data() {
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("slotsAsked");
    QTest::newRow("no jobs") << 0 << 4 << 8;
    QTest::newRow("one thread") << 50 << 1 << 2;
    QTest::newRow("fewer jobs than threads") << 3 << 8 << 16;
    QTest::newRow("one slot for four threads") << 100 << 4 << 1;
    QTest::newRow("two slots a thread") << 400 << 4 << 8;
    QTest::newRow("many threads, few slots") << 400 << 12 << 3;
    QTest::newRow("no slot asked for: one") << 20 << 3 << 0;
}

void TestSideBySide::jobsUsedInOrderSlotsNotShared() {
    QFETCH(int, jobs);
    QFETCH(int, threads);
    QFETCH(int, slotsAsked);
    const int slotCount = std::max(slotsAsked, 1);
    const auto busy = std::make_unique<std::atomic<int>[]>(std::size_t(slotCount));
    for (int s = 0; s < slotCount; ++s)
        busy[s] = -1;
    const auto computed = std::make_unique<std::atomic<int>[]>(std::size_t(std::max(jobs, 1)));
    std::atomic<int> sharedSlot{0};
    std::atomic<int> badSlot{0};
    std::vector<int> used;
    const std::thread::id caller = std::this_thread::get_id();
    bool usedElsewhere = false;

    computeSideBySide(
        jobs, threads, slotsAsked,
        [&](int job, int slot) {
            if (slot < 0 || slot >= slotCount) {
                ++badSlot;
                return;
            }
            int none = -1;
            if (!busy[slot].compare_exchange_strong(none, job))
                ++sharedSlot; // still held by a job not yet used
            ++computed[job];
            std::this_thread::yield(); // give the others a chance to meet it
        },
        [&](int job, int slot) {
            usedElsewhere = usedElsewhere || std::this_thread::get_id() != caller;
            used.push_back(job);
            if (slot >= 0 && slot < slotCount) {
                if (busy[slot].load() != job)
                    ++sharedSlot;
                busy[slot] = -1;
            }
        });

    QCOMPARE(badSlot.load(), 0);
    QCOMPARE(sharedSlot.load(), 0);
    QVERIFY(!usedElsewhere);
    QCOMPARE(int(used.size()), jobs);
    for (int job = 0; job < jobs; ++job) {
        QCOMPARE(used[job], job);
        QCOMPARE(computed[job].load(), 1);
    }
}

QTEST_MAIN(TestSideBySide)
#include "tst_sidebyside.moc"
