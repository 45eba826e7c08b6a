#include "cli/linescommand.h"

#include "cli/clicontext.h"
#include "core/ebay/htmltext.h"

#include <QFile>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace bidlark::cli {

namespace {

// Writes lines as UTF-8 to a file descriptor through a buffer of its own: the lines of a large
// page go out as they are found, without a text stream. A line break inside a line is written
// as a blank (as writeOneLine does).
class LineWriter
{
public:
    explicit LineWriter(int fd) : m_fd(fd), m_buf(64 * 1024) {}
    ~LineWriter() { flush(); }
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;

    void write(QStringView line)
    {
        const qsizetype need = m_encoder.requiredSpace(line.size()) + 1;
        if (m_len + need > static_cast<qsizetype>(m_buf.size())) {
            flush();
            if (need > static_cast<qsizetype>(m_buf.size()))
                m_buf.resize(static_cast<size_t>(need));
        }
        char *begin = m_buf.data() + m_len;
        char *end = m_encoder.appendToBuffer(begin, line);
        // In UTF-8 the bytes 10 and 13 stand for the line breaks and nothing else.
        for (char *c = begin; c < end; ++c) {
            if (*c == '\n' || *c == '\r')
                *c = ' ';
        }
        *end++ = '\n';
        m_len = end - m_buf.data();
    }

    void flush()
    {
        const char *p = m_buf.data();
        while (m_len > 0) {
            const ssize_t n = ::write(m_fd, p, static_cast<size_t>(m_len));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // as a text stream does, a closed output is not an error of the command
            p += n;
            m_len -= n;
        }
        m_len = 0;
    }

private:
    int m_fd;
    std::vector<char> m_buf;
    qsizetype m_len = 0;
    QStringEncoder m_encoder{QStringConverter::Utf8};
};

QString readError(const QString &path, const QFile &f)
{
    return QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
}

} // namespace

int LinesCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return ctx.usage(QStringLiteral("usage: ") + synopsis());
    QFile f(args.first());
    if (!f.open(QIODevice::ReadOnly))
        return ctx.fail(readError(args.first(), f));
    // Lines are written as they are found, and the page is read a piece at a time: no copy of
    // the page and no list of its lines is held.
    QString shown;
    const bool read = HtmlFileToLines(f, QByteArray(), [&](QStringView line) {
        // A page can put a line break into a text through a numeric entity (&#10;): written as
        // a blank so that one text stays one output line (as writeOneLine does).
        shown.resize(line.size());
        QChar *d = shown.data();
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            d[i] = (c == u'\n' || c == u'\r') ? QChar(u' ') : c;
        }
        ctx.out << shown << '\n';
    });
    if (!read)
        return ctx.fail(readError(args.first(), f));
    return 0;
}

const char *linesFileArgument(int argc, char **argv)
{
    int i = 1;
    for (; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "--yes") == 0)
            continue;
        if (std::strcmp(a, "--db") == 0 || std::strcmp(a, "--ini") == 0) {
            if (++i >= argc)
                return nullptr;
            continue;
        }
        if (a[0] == '-')
            return nullptr; // --help, unknown options and what the application object reads itself
        break;
    }
    if (i + 2 != argc || std::strcmp(argv[i], "lines") != 0)
        return nullptr;
    for (int k = 1; k < argc; ++k) {
        if (std::strncmp(argv[k], "-qmljsdebugger", 14) == 0)
            return nullptr;
    }
    return argv[i + 1];
}

int printLinesOfFile(const char *file)
{
    const QString path = QString::fromLocal8Bit(file);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1; // reported by the usual way, in the locale's words
    bool read = false;
    {
        LineWriter out(STDOUT_FILENO);
        read = HtmlFileToLines(f, QByteArray(), [&out](QStringView line) { out.write(line); });
    }
    if (read)
        return 0;
    const QByteArray message = OneLine(QStringLiteral("bidlark-cli: ") + readError(path, f)).toUtf8() + '\n';
    [[maybe_unused]] const ssize_t n =
        ::write(STDERR_FILENO, message.constData(), static_cast<size_t>(message.size()));
    return 1;
}

} // namespace bidlark::cli
