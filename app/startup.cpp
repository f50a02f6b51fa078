#include "startup.h"

#include "apptitle.h"
#include "printjob.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QList>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <utility>

namespace app {

namespace {

struct HeldMessage {
    QtMsgType type;
    QString text;
    QByteArray category;
    QByteArray file;
    int line;
    QByteArray function;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage>* held = nullptr;

// Qt's warning that the platform plugin itself could not be loaded (a platform named wrongly, a
// plugin missing), as against one that loaded and could not reach its display.
QString platformFailure() {
    for (const HeldMessage& message : *held)
        if (message.type == QtWarningMsg && message.category == "qt.qpa.plugin")
            return message.text;
    return {};
}

// Qt gives up on a platform that cannot start with a fatal message, which aborts the program and
// suggests reinstalling it. Before that it warns about the display it could not reach; those
// notes are kept until it is clear whether the platform came up.

void holdOrExit(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs(noDisplayLine(platformFailure()).constData(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    held->append({type, text, context.category, context.file, context.line, context.function});
}

// Ample for a server that answers: a job takes a small part of it (BM_Print in `make bench`),
// and the window has closed by then, well within a second, when the server does not answer.
constexpr std::chrono::milliseconds lastPrintWait{500};

} // namespace

QByteArray noDisplayLine(const QString& platformFailure) {
    if (!platformFailure.isEmpty())
        return QByteArray("Quorvane: 无法加载显示平台，无法打开窗口 / cannot load the display "
                          "platform, cannot open the window: ") +
               platformFailure.simplified().toUtf8();
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return "Quorvane: 没有可用的显示器（未设置 DISPLAY），无法打开窗口 / no usable display "
               "(DISPLAY is not set), cannot open the window";
    return "Quorvane: 无法连接显示器 " + display + "，无法打开窗口 / cannot connect to display " +
           display + ", cannot open the window";
}

DisplayCheck::DisplayCheck() {
    held = new QList<HeldMessage>;
    previousHandler = qInstallMessageHandler(holdOrExit);
}

DisplayCheck::~DisplayCheck() {
    qInstallMessageHandler(previousHandler);
    const QList<HeldMessage> messages = std::exchange(*held, {});
    delete held;
    held = nullptr;
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

bool loadQtChinese(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

void setUpApplication(QApplication& application) {
    // Each thread that allocates (the redraw's helpers, a print job) would otherwise get a malloc
    // arena of its own, up to eight for each core, and every arena keeps what it once held; two
    // keep the largest chart's memory about a sixth lower (tst_memory) at no cost to the redraw.
    static_cast<void>(mallopt(M_ARENA_MAX, 2));
    QApplication::setApplicationName(toolkit::applicationTitle);
    // WenQuanYi Micro Hei draws Latin, Greek and Chinese alike and reaches each of its glyphs from
    // one character only. Qt's PDF writer names a glyph by the first character that reaches it,
    // so a page in Noto CJK, which gives 比 the glyph of the radical ⽐ (U+2F50) and draws the
    // digits after λ with glyphs no character reaches, read back as 「公⽐系数」 and "λpr =".
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    static_cast<void>(loadQtChinese(application));
}

int endProgram(int status) {
    if (!toolkit::waitForPrintJob(lastPrintWait))
        std::_Exit(status);
    return status;
}

} // namespace app
