/*
 * Runs ReadBounded on a real pipe: a second thread writes a given number of bytes and closes its
 * end while the test reads with a limit, then the refusal, the system error and the bytes are
 * compared with the row. The rows sit just below, at and one past a limit, so an error of one byte
 * shows.
 */
#include "core/BoundedRead.h"

#include <QTest>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(BoundedRead::Refusal)

class TestBoundedRead : public QObject {
    Q_OBJECT

private slots:
    void pipeIsReadUpToTheLimit_data();
    void pipeIsReadUpToTheLimit();
};

void TestBoundedRead::pipeIsReadUpToTheLimit_data()
{
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("limit");
    QTest::addColumn<BoundedRead::Refusal>("refusal");
    QTest::newRow("nothing") << 0 << 10 << BoundedRead::Refusal::None;
    QTest::newRow("below the limit") << 9 << 10 << BoundedRead::Refusal::None;
    QTest::newRow("at the limit") << 10 << 10 << BoundedRead::Refusal::None;
    QTest::newRow("one byte over") << 11 << 10 << BoundedRead::Refusal::TooLarge;
    // Past the first buffer, which then grows.
    QTest::newRow("at a limit of several buffers") << 300000 << 300000 << BoundedRead::Refusal::None;
    QTest::newRow("over a limit of several buffers") << 300001 << 300000 << BoundedRead::Refusal::TooLarge;
}

// A source with no size to go by (a pipe, as standard input often is) is read in growing
// pieces and stopped one byte past the limit.
void TestBoundedRead::pipeIsReadUpToTheLimit()
{
    QFETCH(int, sent);
    QFETCH(int, limit);
    QFETCH(BoundedRead::Refusal, refusal);
    int ends[2];
    QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
    // The writing needs a thread of its own: 300000 bytes exceed a pipe's usual capacity, so a
    // write on the reading thread would block with nobody to drain it.
    std::thread writer([&] {
        const std::string bytes(std::size_t(sent), 'n');
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t got = ::write(ends[1], bytes.data() + written, bytes.size() - written);
            if (got <= 0)
                break;
            written += std::size_t(got);
        }
        ::close(ends[1]);
    });
    // A pipe reports its end only once the write end is closed, which the writer does after its
    // last byte.
    const BoundedRead read = ReadBounded(ends[0], std::size_t(limit));
    ::close(ends[0]);
    writer.join();
    QCOMPARE(read.refusal, refusal);
    // Going over the limit is a refusal and no failed call, so the error is 0 in every row.
    QCOMPARE(read.error, 0);
    QCOMPARE(read.succeeded(), refusal == BoundedRead::Refusal::None);
    if (read.succeeded())
        QCOMPARE(read.bytes, std::string(std::size_t(sent), 'n'));
}

QTEST_APPLESS_MAIN(TestBoundedRead)
#include "test_bounded_read.moc"
