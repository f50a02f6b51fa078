// The window when memory runs out: every allocation of the C++ allocator above a size fails while
// a test says so, as it does under an address-space limit with a chart of tens of thousands of
// stages. The action that could not get its memory is skipped; the window stays as it was and
// goes on working once there is memory again.

#include "windowfixture.h"

#include "windowstate.h"

#include "startup.h"
#include "windowprinter.h"

#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<std::size_t> failingFrom{std::numeric_limits<std::size_t>::max()};
std::atomic<int> failures{0};

void* allocate(std::size_t size) {
    if (size >= failingFrom.load(std::memory_order_relaxed)) {
        failures.fetch_add(1, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// Allocations of `bytes` or more fail while one of these exists.
struct MemoryRunsOut {
    explicit MemoryRunsOut(std::size_t bytes) {
        failures = 0;
        failingFrom = bytes;
    }
    ~MemoryRunsOut() { failingFrom = std::numeric_limits<std::size_t>::max(); }
    MemoryRunsOut(const MemoryRunsOut&) = delete;
    MemoryRunsOut& operator=(const MemoryRunsOut&) = delete;
};

// Where the chart of tens of thousands of stages cannot be computed, while a window's own small
// allocations go on.
constexpr std::size_t largeAllocation = std::size_t(64) << 10;

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

class TestMemory : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void initTestCase();
    void redrawWithoutMemoryLeavesTheWindowAsItWas();
    void linesForAPrinterWithoutMemoryAreGivenUp();
    void tableWithoutMemoryIsNotCopied();
    void largeChartStaysWithinItsMemory();
};

void TestMemory::cleanup() {
    leaveTheDesktopAsFound();
}

namespace {

using namespace chart::param;

void setLargeChart(const WindowFixture& fixture) {
    fixture.field(stages)->setText(QStringLiteral("32767"));
    fixture.field(ratio)->setText(QStringLiteral("1.0001"));
}

void clickRedraw(const WindowFixture& fixture) {
    QTest::mouseClick(fixture.window->findChild<QPushButton*>(QStringLiteral("BTN_REDRAW")),
                      Qt::LeftButton);
}

// A line of /proc/self/status in kB: VmHWM the most memory the process has had resident, VmSize
// its address space now.
qint64 statusKb(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The chart's menu, opened with a right click on the chart as a person opens it.
QMenu* openChartMenu(const WindowFixture& fixture) {
    QTest::mouseClick(fixture.window->windowHandle(), Qt::RightButton, {},
                      fixture.form().CURVE->geometry().center());
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor([&] {
            return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr;
        }))
        return nullptr;
    return menu;
}

void copyTableFrom(QMenu& menu) {
    for (QAction* action : menu.actions())
        if (action->text() == QStringLiteral("复制数据"))
            action->trigger();
    menu.close();
}

void typeAndLeave(const WindowFixture& fixture, int field, const QString& text) {
    fixture.typeInto(field, text);
    fixture.pressKey(Qt::Key_Tab);
}

} // namespace

// Set up as the program is, whose memory this measures.
void TestMemory::initTestCase() {
    app::setUpApplication(*qApp);
}

void TestMemory::redrawWithoutMemoryLeavesTheWindowAsItWas() {
    WindowFixture fixture;
    setLargeChart(fixture);
    const WindowState before = WindowState::of(*fixture.window);
    {
        const MemoryRunsOut memory(largeAllocation);
        clickRedraw(fixture);
        QVERIFY(failures > 0);
    }
    QCOMPARE(fixture.messages.texts(), QStringList());
    QCOMPARE(WindowState::of(*fixture.window), before);
    QVERIFY(fixture.window->isVisible());

    // With memory again the same click draws the chart, which a printer then gets as lines.
    clickRedraw(fixture);
    QVERIFY(fixture.form().CURVE->image() != before.chart);
    QVERIFY(!fixture.form().CURVE->strokes().incomplete());
}

// The lines kept for a printer grow past a megabyte at this chart, whose peaks run down through
// every sample and whose stages then shrink into the T = 0 column by the thousand, long after
// its samples were computed: the chart is drawn, and a page would show its image.
void TestMemory::linesForAPrinterWithoutMemoryAreGivenUp() {
    WindowFixture fixture;
    setLargeChart(fixture);
    fixture.field(ratio)->setText(QStringLiteral("0.995"));
    fixture.field(lambda)->setText(QStringLiteral("3.6"));
    fixture.field(criticalSlip)->setText(QStringLiteral("1e4"));
    const QImage before = fixture.form().CURVE->image();
    {
        const MemoryRunsOut memory(std::size_t(1) << 20);
        clickRedraw(fixture);
        QVERIFY(failures > 0);
    }
    QCOMPARE(fixture.messages.texts(), QStringList());
    QVERIFY(fixture.form().CURVE->image() != before);
    QVERIFY(fixture.form().CURVE->strokes().incomplete());
    QCOMPARE(fixture.form().CURVE->strokes().pointCount(), std::size_t(0));
}

void TestMemory::tableWithoutMemoryIsNotCopied() {
    WindowFixture fixture;
    setLargeChart(fixture);
    clickRedraw(fixture);
    const QString held = QStringLiteral("held before");
    QGuiApplication::clipboard()->setText(held);
    const WindowState before = WindowState::of(*fixture.window);

    QMenu* menu = openChartMenu(fixture);
    QVERIFY(menu);
    {
        const MemoryRunsOut memory(largeAllocation);
        copyTableFrom(*menu);
        QVERIFY(failures > 0);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), held);
    QCOMPARE(WindowState::of(*fixture.window), before);
    QVERIFY(fixture.window->isVisible());
}

// Edits of N and q around the largest chart, five prints and a copy of its table, with the
// memory it took printed. tests/memory_limit_check.sh runs the same steps under an address-space
// limit (ulimit -v), where they must end normally.
void TestMemory::largeChartStaysWithinItsMemory() {
    WindowFixture fixture;
    qInfo("address space at start: %lld kB", statusKb("VmSize"));
    qInfo("resident at start: %lld kB", statusKb("VmHWM"));
    typeAndLeave(fixture, ratio, QStringLiteral("1.0001"));
    qInfo("resident after the first redraw: %lld kB", statusKb("VmHWM"));
    const QStringList ratios = {"1.0001", "1.0002", "1.00005", "0.999", "1.0001"};
    const QStringList counts = {"32767", "30000", "32767", "20000", "32767"};
    for (int i = 0; i < 10; ++i) {
        typeAndLeave(fixture, stages, counts[i % counts.size()]);
        typeAndLeave(fixture, ratio, ratios[i % ratios.size()]);
    }
    QCOMPARE(fixture.field(stages)->text(), QStringLiteral("32767"));
    QCOMPARE(fixture.field(ratio)->text(), QStringLiteral("1.0001"));
    QCOMPARE(fixture.messages.texts(), QStringList());

    qInfo("resident after the edits: %lld kB", statusKb("VmHWM"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (int i = 0; i < 5; ++i) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("page.pdf")));
        QVERIFY(toolkit::printWindow(*fixture.window, printer));
    }
    qInfo("resident after the prints: %lld kB", statusKb("VmHWM"));
    QGuiApplication::clipboard()->clear();
    QMenu* menu = openChartMenu(fixture);
    QVERIFY(menu);
    copyTableFrom(*menu);
    QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    const raster::StrokeRecord& strokes = fixture.form().CURVE->strokes();
    qInfo("lines kept for a printer: %zu points, %zu polylines%s", strokes.pointCount(),
          strokes.strokeCount(), strokes.incomplete() ? " (given up)" : "");
    qInfo("most memory resident: %lld kB", statusKb("VmHWM"));
    QVERIFY(strokes.pointCount() <= raster::StrokeRecord::maxPoints);
    QVERIFY(strokes.strokeCount() <= raster::StrokeRecord::maxStrokes);
    QCOMPARE(fixture.messages.texts(), QStringList());
}

QTEST_MAIN(TestMemory)
#include "tst_memory.moc"
