/*
 * Checks how a list of names is built by hand and how it is read from a file. NameList::read
 * returns either a NameList or a CommandLineError; the table tests write their content to a file
 * in a temporary folder, read it back and look at the alternative they expect. Refusals are
 * compared as whole messages, so wording, quoted path and line number are part of what is kept.
 * The remaining tests cover labels, the size limit, a FIFO and a path that does not exist.
 */
#include "cli/NameList.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QStringList Names(const NameList& names)
{
    QStringList list;
    for (const std::string_view name : names)
        list.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return list;
}

bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestNameList : public QObject {
    Q_OBJECT

private slots:
    void appended();
    void read_data();
    void read();
    void refused_data();
    void refused();
    void labels_data();
    void labels();
    void rereadRefusesWhatIsNoRegularFile();
    void largestList();
    void missingFile();

private:
    // Shared by the tests and removed with the object; rows that reuse a file name overwrite it,
    // since opening with WriteOnly truncates the file.
    QTemporaryDir m_folder;
};

void TestNameList::appended()
{
    NameList names;
    QVERIFY(names.empty());
    QCOMPARE(names.begin(), names.end());
    // append takes a name as it is: the empty one and the one with a line feed are kept, though
    // read would skip or split such text.
    for (const char* name : {"a", "", "中文", "x\ny"})
        names.append(name);
    QCOMPARE(names.size(), std::size_t(4));
    QCOMPARE(Names(names), (QStringList{"a", "", "中文", "x\ny"}));
}

void TestNameList::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("names");

    const QString zw = QStringLiteral("中文");
    const QStringList two{zw, "b c"};
    QTest::newRow("LF") << QByteArray("中文\nb c\n") << two;
    QTest::newRow("CRLF") << QByteArray("中文\r\nb c\r\n") << two;
    QTest::newRow("no line break at the end") << QByteArray("中文\nb c") << two;
    QTest::newRow("CRLF, none at the end") << QByteArray("中文\r\nb c") << two;
    // A CR as the last byte is dropped as if its LF had followed, but it does not make a line of
    // its own.
    QTest::newRow("a CR alone ends no line") << QByteArray("中文\nb c\r") << two;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF中文\r\nb c\r\n") << two;
    QTest::newRow("byte order mark on a later line, as cat joins two lists")
        << QByteArray("\xEF\xBB\xBF中文\n\xEF\xBB\xBF"
                      "b c\n")
        << two;
    // One mark goes from the start of a line; a second one, or one further in, is U+FEFF and part
    // of the name. The literal is split before a, a hex digit that would extend the escape.
    QTest::newRow("only the first mark of a line goes") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                      "a\nb\xEF\xBB\xBF\n")
                                                        << QStringList{"\uFEFFa", "b\uFEFF"};
    QTest::newRow("a blank line at the end") << QByteArray("中文\nb c\n\n") << two;
    QTest::newRow("blank lines at the end, CRLF and a mark")
        << QByteArray("中文\r\nb c\r\n\r\n\xEF\xBB\xBF\r\n\n") << two;
    QTest::newRow("spaces are kept") << QByteArray(" a \n  \n") << QStringList{" a ", "  "};
    QTest::newRow("a name that looks like an option") << QByteArray("--ubb\n-\n") << QStringList{"--ubb", "-"};
    // Blank means empty once the line break and a leading mark are gone; two spaces, as above, are
    // a name.
    QTest::newRow("blank lines between names are skipped") << QByteArray("\n中文\n\n\r\n\xEF\xBB\xBF\nb c\n") << two;
    QTest::newRow("comment lines are skipped")
        << QByteArray("# 早班\n中文\n\xEF\xBB\xBF# 晚班\r\n#\nb c\n#last") << two;
    QTest::newRow("a # after the first character is the name's")
        << QByteArray(" #a\na#b\n") << QStringList{" #a", "a#b"};
    QTest::newRow("the name ends at a tab") << QByteArray("中文\t早班 张三\nb c\t\n") << two;
    // U+00A0 comes right after the C1 controls, which end at U+009F, and shares their first byte
    // C2, so the check must look at the whole character and not at that byte.
    QTest::newRow("non-BMP and a C1 look-alike") << QByteArray("😀\n\xC2\xA0\n") << QStringList{"😀", "\u00A0"};
}

void TestNameList::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    const QString path = m_folder.filePath("names.txt");
    QVERIFY(WriteFile(path, content));
    const auto read = NameList::read(path.toStdString());
    const auto* list = std::get_if<NameList>(&read);
    // The message is fetched only when there is no list; std::get on the alternative not held
    // would throw.
    QVERIFY2(list, list ? "" : std::get<CommandLineError>(read).message.c_str());
    QCOMPARE(Names(*list), names);
    QCOMPARE(list->size(), std::size_t(names.size()));
}

void TestNameList::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("problem");

    QTest::newRow("a label without a name") << QByteArray("a\n\t早班\n") << QByteArray("第 2 行的用户名是空的");
    // The first tab ends the name, the rest is label, and a tab in a label is refused as a
    // control.
    QTest::newRow("a second tab") << QByteArray("a\tb\tc\n") << QByteArray("第 1 行的标注含有控制字符 U+0009");
    QTest::newRow("a label that is not UTF-8")
        << QByteArray("\na\t\xE4\xB8\n") << QByteArray("第 2 行的标注不是有效的 UTF-8 文本");
    QTest::newRow("a control in the name before a tab")
        << QByteArray("a\x1B\tb\n") << QByteArray("第 1 行含有控制字符 U+001B");
    QTest::newRow("invalid UTF-8 late") << QByteArray("a\nb\nc\xFF\nd\n") << QByteArray("第 3 行不是有效的 UTF-8 文本");
    QTest::newRow("truncated character at the end")
        << QByteArray("a\r\n\xE4\xB8") << QByteArray("第 2 行不是有效的 UTF-8 文本");
    QTest::newRow("UTF-16") << QByteArray::fromHex("fffe61000a00") << QByteArray("第 1 行不是有效的 UTF-8 文本");
    // A single CR before the LF belongs to the line break; the one before it stays in the name and
    // is refused.
    QTest::newRow("a CR before CRLF") << QByteArray("a\r\r\n") << QByteArray("第 1 行含有控制字符 U+000D");
    QTest::newRow("a CR inside a line") << QByteArray("x\na\rb\n") << QByteArray("第 2 行含有控制字符 U+000D");
    QTest::newRow("a vertical tab") << QByteArray("x\ny\n a\v\n") << QByteArray("第 3 行含有控制字符 U+000B");
    QTest::newRow("NUL") << QByteArray("a\0b\n", 4) << QByteArray("第 1 行含有控制字符 U+0000");
    QTest::newRow("escape") << QByteArray("a\n\x1B[31m\n") << QByteArray("第 2 行含有控制字符 U+001B");
    QTest::newRow("DEL") << QByteArray("a\x7F\n") << QByteArray("第 1 行含有控制字符 U+007F");
    QTest::newRow("C1 control") << QByteArray("a\n\xC2\x85\n") << QByteArray("第 2 行含有控制字符 U+0085");
    QTest::newRow("a control before a blank end")
        << QByteArray("a\x01\n\n") << QByteArray("第 1 行含有控制字符 U+0001");
    QTest::newRow("nothing") << QByteArray() << QByteArray("中没有用户名");
    QTest::newRow("only a line break") << QByteArray("\n") << QByteArray("中没有用户名");
    QTest::newRow("only comments") << QByteArray("# a\n\n#b\n") << QByteArray("中没有用户名");
    QTest::newRow("only blank lines and a mark") << QByteArray("\xEF\xBB\xBF\r\n\n") << QByteArray("中没有用户名");
}

void TestNameList::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, problem);
    const QString path = m_folder.filePath("names.txt");
    QVERIFY(WriteFile(path, content));
    const auto read = NameList::read(path.toStdString());
    const auto* error = std::get_if<CommandLineError>(&read);
    QVERIFY(error);
    QCOMPARE(QByteArray::fromStdString(error->message), "corvella-code: 名单 \"" + path.toUtf8() + "\" " + problem);
}

void TestNameList::labels_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("after a tab") << QByteArray("seat01\t早班 张三\nseat02\n") << QStringList{"早班 张三", ""};
    QTest::newRow("CRLF and a mark") << QByteArray("\xEF\xBB\xBF"
                                                   "a\t x \r\nb\t#1\r\n")
                                     << QStringList{" x ", "#1"};
    QTest::newRow("a tab with nothing after it") << QByteArray("a\t\nb\tc") << QStringList{"", "c"};
}

// Each name keeps what followed its tab; the names themselves are as without it.
void TestNameList::labels()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, labels);
    const QString path = m_folder.filePath("labels.txt");
    QVERIFY(WriteFile(path, content));
    const auto read = NameList::read(path.toStdString());
    const auto* list = std::get_if<NameList>(&read);
    QVERIFY2(list, list ? "" : std::get<CommandLineError>(read).message.c_str());
    QStringList read_labels;
    // The iterators are walked by hand because the label is asked of the iterator; dereferencing
    // gives just the name.
    for (auto entry = list->begin(); entry != list->end(); ++entry) {
        QVERIFY((*entry).find('\t') == std::string_view::npos);
        // The offset of an entry must lead at back to that same entry.
        QCOMPARE(list->at(list->offset(entry)), entry);
        read_labels.append(QString::fromUtf8(entry.label().data(), qsizetype(entry.label().size())));
    }
    QCOMPARE(read_labels, labels);
}

// A FIFO with no writer is refused at once, where reading it as any file would wait.
void TestNameList::rereadRefusesWhatIsNoRegularFile()
{
    const QString path = m_folder.filePath("fifo");
    QCOMPARE(mkfifo(path.toUtf8().constData(), 0600), 0);
    const auto read = NameList::read(path.toStdString(), NameList::Source::RegularFile);
    const auto* error = std::get_if<CommandLineError>(&read);
    QVERIFY(error);
    QCOMPARE(QByteArray::fromStdString(error->message), "corvella-code: 名单 \"" + path.toUtf8() + "\" 不是普通文件");
}

// Exactly the limit is read; a byte more is refused before anything is read.
void TestNameList::largestList()
{
    const QString path = m_folder.filePath("large.txt");
    // With a limit of 64 MiB, the figure in the message below, 67108864 / 5 gives 13421772 lines
    // of five bytes and leaves 4 bytes, which become a last name without a line break. That name
    // is the + 1 in the size; a limit divisible by 5 would leave none.
    QByteArray content = QByteArray("seat\n").repeated(int(NameList::MostFileBytes / 5));
    content += QByteArray(int(NameList::MostFileBytes) - content.size(), 'x');
    QVERIFY(WriteFile(path, content));
    const auto read = NameList::read(path.toStdString());
    QVERIFY(std::holds_alternative<NameList>(read));
    QCOMPARE(std::get<NameList>(read).size(), std::size_t(NameList::MostFileBytes / 5 + 1));

    // The added byte lengthens the last name and starts no new line, so the file's size is what
    // gets it refused.
    QVERIFY(WriteFile(path, content + 'x'));
    const auto tooLarge = NameList::read(path.toStdString());
    const auto* error = std::get_if<CommandLineError>(&tooLarge);
    QVERIFY(error);
    QCOMPARE(QByteArray::fromStdString(error->message), "corvella-code: 名单 \"" + path.toUtf8() + "\" 超过 64 MiB");
}

void TestNameList::missingFile()
{
    // The line feed in the path comes back as \x0A in the message, which keeps the message on one
    // line.
    const QString path = m_folder.filePath("nowhere\n.txt");
    const auto read = NameList::read(path.toStdString());
    const auto* error = std::get_if<CommandLineError>(&read);
    QVERIFY(error);
    QCOMPARE(QByteArray::fromStdString(error->message),
             "corvella-code: 无法打开名单 \"" + m_folder.path().toUtf8()
                 + "/nowhere\\x0A.txt\": No such file or directory");
}

QTEST_GUILESS_MAIN(TestNameList)
#include "test_name_list.moc"
