/*
 * Runs the file helpers against real pipes, links, FIFOs and folders. Two tests take rows of data,
 * one for ReadBounded on a pipe and one for ReadRegularFileAt on each kind of entry; the other two
 * drive WriteAll through a full pipe with signals and into a pipe nobody reads. Signal
 * dispositions belong to the whole process, so the tests that change one put the old one back
 * before they check their results.
 */
#include "core/FileAccess.h"
#include "core/FileDescriptor.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(FileError::Kind)

class TestFileAccess : public QObject {
    Q_OBJECT

private slots:
    void pipeIsReadUpToTheLimit_data();
    void pipeIsReadUpToTheLimit();
    void regularFileOnly_data();
    void regularFileOnly();
    void writeAllOutlastsFullPipeAndSignals();
    void writeFailureKeepsTheSystemError();
};

void TestFileAccess::pipeIsReadUpToTheLimit_data()
{
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("nothing") << 0 << 10 << false;
    QTest::newRow("below the limit") << 9 << 10 << false;
    QTest::newRow("at the limit") << 10 << 10 << false;
    QTest::newRow("one byte over") << 11 << 10 << true;
    // Past the first buffer, which then grows.
    QTest::newRow("at a limit of several buffers") << 300000 << 300000 << false;
    QTest::newRow("over a limit of several buffers") << 300001 << 300000 << true;
}

// A source with no size to go by (a pipe, as standard input often is) is read in growing
// pieces and stopped one byte past the limit.
void TestFileAccess::pipeIsReadUpToTheLimit()
{
    QFETCH(int, sent);
    QFETCH(int, limit);
    QFETCH(bool, tooLarge);
    int ends[2];
    QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
    // WriteAll blocks once the pipe is full, so it runs beside the reader; in one thread the rows
    // of 300000 bytes would never finish.
    std::thread writer([&] {
        WriteAll(ends[1], std::string(std::size_t(sent), 'n'));
        ::close(ends[1]);
    });
    const FileResult<std::string> read = ReadBounded(ends[0], std::size_t(limit));
    ::close(ends[0]);
    // The join comes before any check: a failing check returns from the function, and destroying a
    // thread not yet joined ends the process.
    writer.join();
    QCOMPARE(read.hasValue(), !tooLarge);
    if (read)
        QCOMPARE(read.value(), std::string(std::size_t(sent), 'n'));
    else
        QCOMPARE(std::pair(read.error().kind, read.error().error), std::pair(FileError::Kind::TooLarge, 0));
}

void TestFileAccess::regularFileOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("link"); // LastLink
    QTest::addColumn<bool>("read");
    QTest::addColumn<FileError::Kind>("refusal");
    QTest::addColumn<int>("error");
    // The column holds a plain int, which the test turns back into a LastLink.
    constexpr int Refuse = int(LastLink::Refuse);
    constexpr int Follow = int(LastLink::Follow);
    // In a row that is read, the last two columns are never compared; they only fill the row.
    QTest::newRow("file") << "file" << Refuse << true << FileError::Kind::System << 0;
    QTest::newRow("link refused") << "link" << Refuse << false << FileError::Kind::Link << 0;
    QTest::newRow("link followed") << "link" << Follow << true << FileError::Kind::System << 0;
    QTest::newRow("link to a FIFO followed")
        << "link to fifo" << Follow << false << FileError::Kind::NotARegularFile << 0;
    QTest::newRow("FIFO") << "fifo" << Refuse << false << FileError::Kind::NotARegularFile << 0;
    QTest::newRow("folder") << "folder" << Refuse << false << FileError::Kind::NotARegularFile << 0;
    QTest::newRow("over the limit") << "large" << Refuse << false << FileError::Kind::TooLarge << 0;
    // Only here does a system call's own error come back, ENOENT for the absent name. The refusals
    // above rest on what the entry is, or on its size, and carry 0.
    QTest::newRow("missing") << "missing" << Follow << false << FileError::Kind::System << ENOENT;
}

// Read through the folder's descriptor; what is no regular file is refused without waiting.
void TestFileAccess::regularFileOnly()
{
    QFETCH(QString, kind);
    QFETCH(int, link);
    QFETCH(bool, read);
    QFETCH(FileError::Kind, refusal);
    QFETCH(int, error);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // O_PATH names the folder without opening it for reading, which is enough for the calls below
    // that take a folder descriptor and a name.
    const FileDescriptor at(::open(QFile::encodeName(folder.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    QVERIFY(at.isOpen());
    const auto make = [&](const char* name, const std::string& bytes) {
        const FileDescriptor file(::openat(at.get(), name, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        return file.isOpen() && WriteAll(file.get(), bytes).hasValue();
    };
    // Made in every row, though only a link leads to it.
    QVERIFY(make("target", "contents"));
    // The limit passed below is 10: "contents" has 8 bytes and fits, while 11 times 'x' is one
    // byte too many.
    if (kind == "file" || kind == "large")
        QVERIFY(make("name", kind == "large" ? std::string(11, 'x') : std::string("contents")));
    // The link holds a relative name, so it resolves within the folder that holds the link.
    if (kind == "link")
        QCOMPARE(::symlinkat("target", at.get(), "name"), 0);
    // Nobody opens the FIFO for writing, so an ordinary blocking open for reading would hang the
    // test here.
    if (kind == "fifo" || kind == "link to fifo")
        QCOMPARE(::mkfifoat(at.get(), kind == "fifo" ? "name" : "fifo", 0600), 0);
    if (kind == "link to fifo")
        QCOMPARE(::symlinkat("fifo", at.get(), "name"), 0);
    if (kind == "folder")
        QCOMPARE(::mkdirat(at.get(), "name", 0700), 0);
    const FileResult<std::string> bytes = ReadRegularFileAt(at.get(), "name", 10, FileOwner::User, LastLink(link));
    QCOMPARE(bytes.hasValue(), read);
    if (bytes)
        QCOMPARE(bytes.value(), std::string("contents"));
    else
        QCOMPARE(std::pair(bytes.error().kind, bytes.error().error), std::pair(refusal, error));
}

// A pipe takes a little at a time once full, and a signal may come in the middle of a call:
// every byte still arrives, in order.
void TestFileAccess::writeAllOutlastsFullPipeAndSignals()
{
    struct sigaction quiet { };
    // An empty handler and not SIG_IGN: an ignored signal would not interrupt a blocked call.
    quiet.sa_handler = [](int) {};
    struct sigaction before { };
    QCOMPARE(::sigaction(SIGUSR1, &quiet, &before), 0); // no SA_RESTART: calls fail with EINTR
    int ends[2];
    QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
    // 4 MiB is far beyond a pipe's usual capacity, so the writer has to wait for the reader again
    // and again.
    std::string bytes(4 << 20, '\0');
    // The pattern repeats every 251 bytes, which does not divide the reader's 4096-byte chunk. A
    // lost or doubled chunk would shift all that follows by 80 places (4096 % 251) and so fail the
    // comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    // Taken outside the lambda, where it names the thread that calls WriteAll; inside it would
    // name the reader.
    const pthread_t writer = ::pthread_self();
    std::string received;
    std::thread reader([&] {
        // The first signal stops the call that filled the pipe, the second the next one,
        // blocked before it wrote a byte: that one fails with EINTR. Each comes while the
        // writer waits, before anything is read.
        for (int i = 0; i < 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::pthread_kill(writer, SIGUSR1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        char chunk[4096];
        for (int i = 1;; ++i) {
            // Counting from 1, the first of these signals follows 63 reads, so the writer goes on
            // being interrupted while data flows.
            if (i % 64 == 0)
                ::pthread_kill(writer, SIGUSR1);
            const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            received.append(chunk, std::size_t(got));
        }
    });
    const FileResult<void> written = WriteAll(ends[1], bytes);
    ::close(ends[1]);
    // The reader leaves its loop when read returns 0, which needs the write end closed first; a
    // join before that close would wait forever.
    reader.join();
    ::close(ends[0]);
    ::sigaction(SIGUSR1, &before, nullptr);
    QVERIFY(written.hasValue());
    // The sizes are compared first, so that missing bytes show as two numbers and not just as
    // unequal data.
    QCOMPARE(received.size(), bytes.size());
    QVERIFY(received == bytes);
}

void TestFileAccess::writeFailureKeepsTheSystemError()
{
    int ends[2];
    // Once the read end is closed, the next write to this pipe has no reader left and must fail.
    QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    // Such a write raises SIGPIPE, whose default action ends the process. With the signal ignored,
    // write returns EPIPE instead, and WriteAll can report it.
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    struct sigaction before { };
    QCOMPARE(::sigaction(SIGPIPE, &ignore, &before), 0);
    const FileResult<void> written = WriteAll(ends[1], "x");
    ::sigaction(SIGPIPE, &before, nullptr);
    ::close(ends[1]);
    QVERIFY(!written);
    QCOMPARE(std::pair(written.error().kind, written.error().error), std::pair(FileError::Kind::System, EPIPE));
}

QTEST_APPLESS_MAIN(TestFileAccess)
#include "test_file_access.moc"
