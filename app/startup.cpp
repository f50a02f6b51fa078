#include "startup.h"

#include "apptitle.h"
#include "printjob.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QList>
#include <QTranslator>
#include <QUtf8StringView>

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

// "\\x1b", "\\u009b": the prefix and the value in at least `digits` hexadecimal digits.
QByteArray hexEscape(const char* prefix, char32_t value, qsizetype digits) {
    return prefix + QByteArray::number(static_cast<uint>(value), 16).rightJustified(digits, '0');
}

// How a character is shown in a line for the terminal: a control character (the second set,
// U+0080 to U+009F, among them, which some terminals obey too) and the backslash as an escape;
// none for any other character, which is shown as it is.
QByteArray escapeOf(char32_t character) {
    switch (character) {
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    if (QChar::category(character) != QChar::Other_Control)
        return {};
    return character < 0x80 ? hexEscape("\\x", character, 2) : hexEscape("\\u", character, 4);
}

// The length of the UTF-8 character that `text` begins with, told by its first byte; 0 where the
// bytes are no UTF-8 character.
qsizetype utf8Length(QByteArrayView text) {
    const auto first = static_cast<unsigned char>(text.front());
    const qsizetype length = first < 0x80 ? 1 : first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : 2;
    if (text.size() < length || !QUtf8StringView(text.data(), length).isValidUtf8())
        return 0;
    return length;
}

// Ample for a server that answers: a job takes a small part of it (BM_Print in `make bench`),
// and the window has closed by then, well within a second, when the server does not answer.
constexpr std::chrono::milliseconds lastPrintWait{500};

} // namespace

QByteArray visibleText(QByteArrayView text) {
    QByteArray visible;
    while (!text.isEmpty()) {
        const qsizetype length = utf8Length(text);
        if (length == 0) {
            visible += hexEscape("\\x", static_cast<unsigned char>(text.front()), 2);
            text = text.sliced(1);
            continue;
        }
        const QByteArrayView character = text.first(length);
        const QByteArray escape = escapeOf(QString::fromUtf8(character).toUcs4().value(0));
        visible += escape.isEmpty() ? character.toByteArray() : escape;
        text = text.sliced(length);
    }
    return visible;
}

QByteArray noDisplayLine(const QString& platformFailure) {
    if (!platformFailure.isEmpty())
        return QByteArray("Quorvane: 无法加载显示平台，无法打开窗口 / cannot load the display "
                          "platform, cannot open the window: ") +
               visibleText(platformFailure.simplified().toUtf8());
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return "Quorvane: 没有可用的显示器（未设置 DISPLAY），无法打开窗口 / no usable display "
               "(DISPLAY is not set), cannot open the window";
    const QByteArray shown = visibleText(display);
    return "Quorvane: 无法连接显示器 " + shown + "，无法打开窗口 / cannot connect to display " +
           shown + ", cannot open the window";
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
    // A redraw of many stages takes and frees megabytes; given back to the system after each, they
    // were taken again page by page by the next
    // (BM_RedrawHard/32767/16.85616/6.091891e-06/1.00082/2/0). Kept, they are reused.
    static_cast<void>(mallopt(M_TRIM_THRESHOLD, 64 << 20));
    static_cast<void>(mallopt(M_MMAP_THRESHOLD, 32 << 20));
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
