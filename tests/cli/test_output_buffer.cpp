#include "cli/OutputBuffer.h"
#include "tests/cli/MemoryFile.h"

#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <clocale>

namespace {

class Descriptor {
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~Descriptor()
    {
        close(m_descriptor);
    }
    int get() const
    {
        return m_descriptor;
    }

private:
    int m_descriptor;
};

} // namespace

class TestOutputBuffer : public QObject {
    Q_OBJECT

private slots:
    void heldUntilFlushed();
    void largeTextWhole();
    void failures_data();
    void failures();
    void reasonInEnglishWhateverTheLocale();
};

void TestOutputBuffer::heldUntilFlushed()
{
    const MemoryFile file;
    OutputBuffer out(file.descriptor());
    QCOMPARE(out.failure(), std::string());
    QVERIFY(out.write("a\n"));
    QVERIFY(out.write("b\n"));
    QCOMPARE(file.contents(), QByteArray());
    QVERIFY(out.flush());
    QCOMPARE(file.contents(), QByteArray("a\nb\n"));
    QVERIFY(out.flush());
    QCOMPARE(file.contents(), QByteArray("a\nb\n"));
}

// Small writes, some appended in place, and one larger than a block, in their order, nothing
// lost at the joins.
void TestOutputBuffer::largeTextWhole()
{
    const MemoryFile file;
    OutputBuffer out(file.descriptor());
    QByteArray expected;
    for (int i = 0; i < 30000; ++i) {
        const QByteArray line = QByteArray::number(i) + '\n';
        if (i % 3 == 0)
            QVERIFY(out.writeWith([&](std::string& held) { held.append(line.toStdString()); }));
        else
            QVERIFY(out.write(line.toStdString()));
        expected += line;
        if (i == 10000) {
            const std::string large(300000, 'x');
            QVERIFY(out.write(large));
            expected += QByteArray::fromStdString(large);
        }
    }
    QVERIFY(out.flush());
    QCOMPARE(file.contents(), expected);
}

void TestOutputBuffer::failures_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("openMode");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("opened for reading only") << "/dev/null" << O_RDONLY << QByteArray("Bad file descriptor");
    QTest::newRow("a full device") << "/dev/full" << O_WRONLY << QByteArray("No space left on device");
}

// Reported once, by the flush that met it; nothing is written after it.
void TestOutputBuffer::failures()
{
    QFETCH(QString, device);
    QFETCH(int, openMode);
    QFETCH(QByteArray, reason);
    const Descriptor file(open(device.toLocal8Bit().constData(), openMode | O_CLOEXEC));
    QVERIFY(file.get() >= 0);
    OutputBuffer out(file.get());
    QVERIFY(out.write("a\n"));
    QVERIFY(!out.flush());
    QCOMPARE(QByteArray::fromStdString(out.failure()), "corvella-code: 无法写出结果: " + reason);
    QVERIFY(!out.write("b\n"));
    bool appended = false;
    QVERIFY(!out.writeWith([&](std::string&) { appended = true; }));
    QVERIFY(!appended);
    QVERIFY(!out.flush());
}

// Qt sets the locale from the environment when it starts; the reason must not follow it into
// Chinese in GBK. The test runs with the GBK locale built for it on LOCPATH.
void TestOutputBuffer::reasonInEnglishWhateverTheLocale()
{
    QVERIFY(std::setlocale(LC_ALL, "zh_CN.GBK"));
    const Descriptor file(open("/dev/full", O_WRONLY | O_CLOEXEC));
    OutputBuffer out(file.get());
    QVERIFY(out.write("a\n"));
    QVERIFY(!out.flush());
    const std::string failure = out.failure();
    std::setlocale(LC_ALL, "C");
    QCOMPARE(QByteArray::fromStdString(failure), "corvella-code: 无法写出结果: No space left on device");
}

QTEST_GUILESS_MAIN(TestOutputBuffer)
#include "test_output_buffer.moc"
