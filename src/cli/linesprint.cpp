#include "cli/linesprint.h"

#include "core/ebay/htmltext.h"

#include <QStringEncoder>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
        const qsizetype need = m_encoder.requiredSpace(line.size() + 1);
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
        // The line end through the encoder too: a lone surrogate at the end of the line is
        // written as a text stream writes it.
        end = m_encoder.appendToBuffer(end, QStringView(u"\n"));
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

// A page file read through its descriptor.
class FdPageFile final : public PageFile
{
public:
    FdPageFile(int fd, qint64 size) : m_fd(fd), m_size(size) {}
    qint64 size() override { return m_size; }
    qint64 read(qint64 pos, char *data, qint64 len) override
    {
        for (;;) {
            const ssize_t n = ::pread(m_fd, data, static_cast<size_t>(len), pos);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                m_error = errno;
            return n;
        }
    }

    int error() const { return m_error; }

private:
    int m_fd;
    qint64 m_size;
    int m_error = 0;
};

} // namespace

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
    // Plain file calls, no QFile: the file needs no object, and a pipe or a folder goes the
    // usual way.
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1; // reported by the usual way, in the words it has always used
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    FdPageFile page(fd, st.st_size);
    bool read = false;
    {
        LineWriter out(STDOUT_FILENO);
        read = HtmlFileToLines(page, QByteArray(), [&out](QStringView line) { out.write(line); });
    }
    const int error = page.error();
    ::close(fd);
    if (read)
        return 0;
    // The message in the user's language, as with the application object.
    std::setlocale(LC_ALL, "");
    QString text = QStringLiteral("bidlark-cli: cannot read %1: %2")
                       .arg(QString::fromLocal8Bit(file), qt_error_string(error));
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    const QByteArray message = text.toUtf8() + '\n';
    [[maybe_unused]] const ssize_t n =
        ::write(STDERR_FILENO, message.constData(), static_cast<size_t>(message.size()));
    return 1;
}

} // namespace bidlark::cli
