/*
 * Runs the command line's parse and print steps inside the test process and compares the bytes
 * they write with what is expected. Generate turns an argument list into output by way of a file
 * in memory. The table tests hold that output against snippets put together by helpers, against
 * parsed JSON objects, or against the tree that the external cmark program reads from a Markdown
 * snippet. The last test has no written-out expectation: it builds the same snippets through the
 * UTF-16 functions and asks for equal results. The tests share constants and helpers but no state,
 * so their order does not matter.
 */
#include "cli/CommandLine.h"
#include "cli/GenerationOutput.h"
#include "cli/OutputBuffer.h"
#include "core/Configuration.h"
#include "core/Utf16Text.h"
#include "generation/ContactCode.h"
#include "generation/Utf8UrlEncoding.h"
#include "tests/cli/ArgumentVector.h"
#include "tests/cli/ExpectedCode.h"
#include "tests/cli/JsonLinesReader.h"
#include "tests/cli/MemoryFile.h"
#include "tests/support/ProcessRun.h"

#include <QJsonObject>
#include <QTest>
#include <QXmlStreamReader>

#include <optional>

// Lets QVariant carry the enum, which is how addColumn and QFETCH move a cell of type CodeKind
// from a data function to its test.
Q_DECLARE_METATYPE(CodeKind)

namespace {

// What the arguments print, written to a file in memory; nothing when they are refused or
// the output fails.
std::optional<QByteArray> Generate(const QStringList& arguments)
{
    ArgumentVector argv(arguments);
    const auto parsed = ParseCommandLine(argv.argc(), argv.argv());
    const auto* line = std::get_if<CommandLine>(&parsed);
    const MemoryFile file;
    if (!line || file.descriptor() < 0)
        return std::nullopt;
    OutputBuffer out(file.descriptor());
    if (!PrintGeneration(*line, out))
        return std::nullopt;
    // The file is read while out still exists, so the contents are complete only if
    // PrintGeneration has written everything out before it returns true; bytes left for the
    // buffer's destructor would be missing here.
    return file.contents();
}

QJsonObject JsonOf(std::initializer_list<QPair<QString, QString>> members)
{
    QJsonObject object;
    for (const auto& [key, value] : members)
        object.insert(key, value);
    return object;
}

// What a CommonMark reader makes of a snippet: the shape of its tree, one "text" standing
// for any run of text nodes, and the link's and image's destinations and alt text.
struct ReadMarkdown {
    QString shape;
    QString chat;
    QString image;
    // The text of all text nodes joined in document order, inside the image or not; the shape
    // tells whether any stood elsewhere.
    QString altText;
};

// Pipes the snippet through the cmark program, repairs the white space of its XML and walks the
// elements once to build the shape. Failures are not reported apart: they end up in shape, where
// they match no expected tree and so fail the caller's comparison with a readable cause.
ReadMarkdown ReadThroughCmark(const QByteArray& markdown)
{
    const ProcessRun cmark = RunProcess("cmark", {"--to", "xml"}, ProcessSetup().withInput(markdown));
    if (!cmark.succeeded())
        return {"cmark failed", {}, {}, {}};
    // cmark writes tabs, line breaks and carriage returns raw, where an XML reader would turn
    // them into spaces (attributes) or line feeds (text); references keep them.
    QByteArray xml;
    // Set at an opening angle bracket and cleared at the closing one, so attribute values count as
    // inside and element text as outside. This holds as long as angle brackets within values and
    // text are written as references, as cmark does.
    bool inTag = false;
    for (const char c : cmark.out) {
        inTag = c == '<' || (inTag && c != '>');
        // A carriage return is replaced everywhere, since XML turns it into a line feed even in
        // text; line feeds and tabs suffer only inside a tag. A tab in an attribute thus becomes
        // the numeric reference for 9 and reaches the reader as a tab.
        if (c == '\r' || (inTag && (c == '\n' || c == '\t')))
            xml += "&#" + QByteArray::number(int(c)) + ';';
        else
            xml += c;
    }
    ReadMarkdown read;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // An element named text adds no parenthesis of its own, since readElementText below
        // consumes its end tag before this line can see it.
        if (token == QXmlStreamReader::EndElement)
            read.shape += ')';
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        const bool follows = !read.shape.isEmpty() && !read.shape.endsWith('(');
        if (name == "text") {
            read.altText += reader.readElementText();
            // cmark may split one run of text into several nodes, for instance around an escaped
            // character; they count once here, while altText collects each piece.
            if (!read.shape.endsWith("text"))
                read.shape += follows ? " text" : "text";
            continue;
        }
        read.shape += (follows ? " " : "") + name + '(';
        if (name == "link")
            read.chat = reader.attributes().value("destination").toString();
        if (name == "image")
            read.image = reader.attributes().value("destination").toString();
    }
    if (reader.hasError())
        read.shape += " XML error: " + reader.errorString();
    return read;
}

} // namespace

// Qt Test runs each slot whose name has a _data twin once for a row of that twin's table, and the
// values travel by column name: a QFETCH must name a column and its type as addColumn declared
// them. manyNamesInOrder has no table and runs once.
class TestGenerationOutput : public QObject {
    Q_OBJECT

private slots:
    void outputs_data();
    void outputs();
    void jsonLines_data();
    void jsonLines();
    void markdownThroughCmark_data();
    void markdownThroughCmark();
    void manyNamesInOrder();
    void sameBytesAsTheWindow_data();
    void sameBytesAsTheWindow();
};

// Each row pairs arguments with the exact bytes they print. The expected snippets take the name
// already percent-encoded and the hover text already escaped, so the table states both conversions
// and does not compute them. One name ends in a single line feed; with several names each snippet
// is followed by a line feed and a blank line, while encoded names stand one a line.
void TestGenerationOutput::outputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    const QString zw = QStringLiteral("中文");
    QTest::newRow("defaults") << QStringList{zw} << Html(Zhongwen, '1', "") + "\n";
    QTest::newRow("style 1 named") << QStringList{"--style", "1", zw} << Html(Zhongwen, '1', "") + "\n";
    QTest::newRow("style 2") << QStringList{"--style", "2", zw} << Html(Zhongwen, '2', "") + "\n";
    QTest::newRow("hover") << QStringList{"--hover", QStringLiteral("和我联系"), zw}
                           << Html(Zhongwen, '1', "和我联系") + "\n";
    QTest::newRow("hover with markup, style 2") << QStringList{"--style", "2", "--hover", "say \"<&\"", zw}
                                                << Html(Zhongwen, '2', "say &quot;<&amp;&quot;") + "\n";
    QTest::newRow("hover that looks like an option")
        << QStringList{"--hover", "--ubb", "u"} << Html("u", '1', "--ubb") + "\n";
    QTest::newRow("UBB style 1 keeps CRLF") << QStringList{"--ubb", zw} << Ubb(Zhongwen, '1') + "\n";
    QTest::newRow("UBB style 2 ignores hover")
        << QStringList{"--style", "2", "--ubb", "--hover", "x", zw} << Ubb(Zhongwen, '2') + "\n";
    QTest::newRow("options after the name") << QStringList{zw, "--ubb", "--style", "2"} << Ubb(Zhongwen, '2') + "\n";
    QTest::newRow("last style wins") << QStringList{"--style", "2", "--style", "1", "u"} << Html("u", '1', "") + "\n";
    QTest::newRow("one-space name") << QStringList{" "} << Html("%20", '1', "") + "\n";
    QTest::newRow("ampersand and hash in the name") << QStringList{"a&b#c"} << Html("a%26b%23c", '1', "") + "\n";
    QTest::newRow("name after --") << QStringList{"--", "--ubb"} << Html("--ubb", '1', "") + "\n";
    QTest::newRow("dash alone is a name") << QStringList{"-"} << Html("-", '1', "") + "\n";
    QTest::newRow("non-BMP name") << QStringList{QStringLiteral("😀")} << Html("%F0%9F%98%80", '1', "") + "\n";
    QTest::newRow("encode") << QStringList{"--encode", zw} << Zhongwen + "\n";
    QTest::newRow("encode, name first") << QStringList{zw, "--encode"} << Zhongwen + "\n";
    // The slash, question mark, colon, at sign and equals sign stay as they are, and so does a
    // percent sign: %41 in the name comes out as %41, not %2541. The quotes, brackets, plus,
    // ampersand, hash and space are encoded.
    QTest::newRow("encode reserved ascii") << QStringList{"--encode", "a b&c=d#e%41+/?:@'\"<>[]"}
                                           << QByteArray("a%20b%26c=d%23e%41%2B/?:@%27%22%3C%3E%5B%5D\n");
    // U+1F600 is two surrogates in UTF-16; encoding them one by one would give two groups of three
    // bytes, not the four expected.
    QTest::newRow("encode non-BMP as its four bytes")
        << QStringList{"--encode", QStringLiteral("a😀")} << QByteArray("a%F0%9F%98%80\n");
    QTest::newRow("encode CJK with an emoji, an apostrophe and a plus")
        << QStringList{"-e", QStringLiteral("客服😀"), "it's", "a+b"}
        << QByteArray("%E5%AE%A2%E6%9C%8D%F0%9F%98%80\nit%27s\na%2Bb\n");

    QTest::newRow("style joined by =") << QStringList{"--style=2", zw} << Html(Zhongwen, '2', "") + "\n";
    QTest::newRow("short style") << QStringList{"-s", "2", zw} << Html(Zhongwen, '2', "") + "\n";
    QTest::newRow("short style joined") << QStringList{"-s2", zw} << Html(Zhongwen, '2', "") + "\n";
    QTest::newRow("short UBB") << QStringList{"-u", zw} << Ubb(Zhongwen, '1') + "\n";
    // u takes no value, so the letter after it is the next option; s takes one, so the rest of the
    // word, 2, is its value.
    QTest::newRow("short options bundled") << QStringList{"-us2", zw} << Ubb(Zhongwen, '2') + "\n";
    QTest::newRow("short hover") << QStringList{"-t", QStringLiteral("和我联系"), zw}
                                 << Html(Zhongwen, '1', "和我联系") + "\n";
    QTest::newRow("hover joined by =, holding =") << QStringList{"--hover=a=b", "u"} << Html("u", '1', "a=b") + "\n";
    QTest::newRow("empty hover joined by =") << QStringList{"--hover=", "u"} << Html("u", '1', "") + "\n";
    QTest::newRow("short hover that looks like an option")
        << QStringList{"-t", "-u", "u"} << Html("u", '1', "-u") + "\n";
    QTest::newRow("long option shortened") << QStringList{"--sty", "2", "--mark", "u"} << Markdown("u", '2', "") + "\n";
    QTest::newRow("short encode") << QStringList{"-e", zw} << Zhongwen + "\n";
    QTest::newRow("markdown") << QStringList{"--markdown", "--hover", QStringLiteral("和我联系"), zw}
                              << Markdown(Zhongwen, '1', "和我联系") + "\n";
    // Square brackets could end or nest the alt text, so Markdown output writes them as character
    // references: 91 for the opening one, 93 for the closing one.
    QTest::newRow("short markdown, style 2, escaped hover")
        << QStringList{"-m", "-s", "2", "-t", "[a]", "u"} << Markdown("u", '2', "&#91;a&#93;") + "\n";
    // Past -- even -s and --style=2 are names, so the style is still 1, and two names bring the
    // blank lines of several.
    QTest::newRow("options after -- are names")
        << QStringList{"-u", "--", "-s", "--style=2"} << Ubb("-s", '1') + "\n\n" + Ubb("--style=2", '1') + "\n\n";
    QTest::newRow("several names, a blank line after each")
        << QStringList{"a", zw, "-"}
        << Html("a", '1', "") + "\n\n" + Html(Zhongwen, '1', "") + "\n\n" + Html("-", '1', "") + "\n\n";
    QTest::newRow("several names between options")
        << QStringList{"a", "-u", "b", "-s", "2"} << Ubb("a", '2') + "\n\n" + Ubb("b", '2') + "\n\n";
    QTest::newRow("several names, markdown")
        << QStringList{"-m", "a", "b"} << Markdown("a", '1', "") + "\n\n" + Markdown("b", '1', "") + "\n\n";
    // --base names the service of the code too; the snippet is otherwise the same.
    const auto under = [](QByteArray code, const QByteArray& base) { return code.replace(Base, base); };
    QTest::newRow("HTML under an https base")
        << QStringList{"--base", "https://p.example", zw} << under(Html(Zhongwen, '1', ""), "https://p.example") + "\n";
    QTest::newRow("UBB under a base with a path")
        << QStringList{"-u", "--base=https://p.example/presence/v1", "-s2", "u"}
        << under(Ubb("u", '2'), "https://p.example/presence/v1") + "\n";
    QTest::newRow("Markdown under a base with a port")
        << QStringList{"u", "-m", "--base", "http://127.0.0.1:8080", "-t", "x"}
        << under(Markdown("u", '1', "x"), "http://127.0.0.1:8080") + "\n";
    QTest::newRow("several names encoded, one a line") << QStringList{"-e", zw, "a b", "c"} << Zhongwen + "\na%20b\nc\n";
}

void TestGenerationOutput::outputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    QCOMPARE(Generate(arguments), std::optional(expected));
}

void TestGenerationOutput::jsonLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<QJsonObject>>("expected");

    const QString zw = QStringLiteral("中文");
    // A name holds no control character; a hover text may.
    const QString hostileName = QStringLiteral("q\"b\\s/<&>😀\u2028");
    const QString hostile = QStringLiteral("q\"b\\s/\tt\x01\x1f\x7f😀\u2028");
    const QByteArray hostileInHtml = QStringLiteral("q&quot;b\\s/\tt\x01\x1f\x7f😀\u2028").toUtf8();
    const auto code = [](const QByteArray& bytes) { return QString::fromUtf8(bytes); };
    QTest::newRow("one name") << QStringList{
        "--json", zw} << QList{JsonOf({{"name", zw}, {"encoded", Zhongwen}, {"code", code(Html(Zhongwen, '1', ""))}})};
    QTest::newRow("UBB keeps its CRLF")
        << QStringList{"--json", "-u", "a", "b"}
        << QList{JsonOf({{"name", "a"}, {"encoded", "a"}, {"code", code(Ubb("a", '1'))}}),
                 JsonOf({{"name", "b"}, {"encoded", "b"}, {"code", code(Ubb("b", '1'))}})};
    const QByteArray encodedHostile = "q%22b%5Cs/%3C%26%3E%F0%9F%98%80%E2%80%A8";
    QTest::newRow("quotes, backslashes and control characters")
        << QStringList{"--json", "-t", hostile, "--", hostileName, "x y"}
        << QList{JsonOf({{"name", hostileName},
                         {"encoded", code(encodedHostile)},
                         {"code", code(Html(encodedHostile, '1', hostileInHtml))}}),
                 JsonOf({{"name", "x y"}, {"encoded", "x%20y"}, {"code", code(Html("x%20y", '1', hostileInHtml))}})};
    QTest::newRow("under a base") << QStringList{"--json", "--base", "https://p.example", "a"}
                                  << QList{JsonOf(
                                         {{"name", "a"},
                                          {"encoded", "a"},
                                          {"code", code(Html("a", '1', "").replace(Base, "https://p.example"))}})};
    QTest::newRow("encode") << QStringList{"-e", "--json", zw, hostileName}
                            << QList{JsonOf({{"name", zw}, {"encoded", Zhongwen}}),
                                     JsonOf({{"name", hostileName}, {"encoded", code(encodedHostile)}})};
}

void TestGenerationOutput::jsonLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QJsonObject>, expected);
    const std::optional<QByteArray> out = Generate(arguments);
    QVERIFY(out);
    // Comparing parsed objects leaves the order of members and the spelling of escapes open, while
    // the order and number of lines must match. Output that does not parse is shown raw.
    const std::optional<QList<QJsonObject>> read = ReadJsonLines(*out);
    QVERIFY2(read, out->constData());
    QCOMPARE(*read, expected);
}

// Names vary with one hover text and hover texts with one name, so a failing row tells which
// side's escaping broke; the last row joins both under style 2. The strings try to leave the
// snippet by way of brackets, backslashes, references, code spans, line breaks and the like.
void TestGenerationOutput::markdownThroughCmark_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<QString>("style");

    // Each name beside its form in the addresses, written out here.
    const QList<QPair<QString, QString>> names{
        {QStringLiteral("中文"), "%E4%B8%AD%E6%96%87"},
        {"a b", "a%20b"},
        {"a(b", "a(b"},
        {"a)b", "a)b"},
        {"(x)", "(x)"},
        {"a]b[c", "a%5Db%5Bc"},
        {"a<b>c", "a%3Cb%3Ec"},
        {"<http://evil.example>", "%3Chttp://evil.example%3E"},
        {"a\\b", "a%5Cb"},
        {"a\\", "a%5C"},
        {"a`b", "a%60b"},
        {"``", "%60%60"},
        {"&amp;", "%26amp;"},
        {"&#65;", "%26%2365;"},
        {"&#x41;", "%26%23x41;"},
        {"\\&amp;", "%5C%26amp;"},
        {"&&#65;;", "%26%26%2365;;"},
        {"*a*_b_", "*a*_b_"},
        {")](http://evil.example/)", ")%5D(http://evil.example/)"},
        {" ", "%20"},
        {"x\"y'z", "x%22y%27z"},
        {"a+b", "a%2Bb"},
        {QStringLiteral("客服😀"), "%E5%AE%A2%E6%9C%8D%F0%9F%98%80"},
        {"~~a~~|b|", "~~a~~%7Cb%7C"},
        {"a\\ b)", "a%5C%20b)"},
    };
    const QStringList hovers{QString(),
                             QStringLiteral("和我联系"),
                             "a]b",
                             "](http://evil.example/)[",
                             "![x](y)",
                             "\\",
                             "a\\",
                             "`code`",
                             "``a` b",
                             "<b>bold</b>",
                             "<http://evil.example>",
                             "&amp; &#65; &#x41; &copy &",
                             "\\&amp;",
                             "*em* _u_ **s** __t__",
                             "~~s~~ |t|",
                             "line\nbreak\r\nmore",
                             "two\n\nparagraphs",
                             "  spaced  ",
                             "# not a heading",
                             "[x]: /y",
                             "a\\\nb",
                             "\\*not em\\*",
                             "a  \nb",
                             "\t",
                             "x\"y'z",
                             "[![x](y)](z)"};
    for (const auto& [name, encoded] : names)
        QTest::addRow("name %s", qPrintable(name.toUtf8().toPercentEncoding()))
            << name << encoded << QStringLiteral("和我联系") << "1";
    for (const QString& hover : hovers)
        QTest::addRow("hover %s", qPrintable(hover.toUtf8().toPercentEncoding())) << "u"
                                                                                  << "u" << hover << "1";
    QTest::newRow("both hostile, style 2") << "a) (b\\"
                                           << "a)%20(b%5C"
                                           << "]`*<&amp;\n"
                                           << "2";
}

void TestGenerationOutput::markdownThroughCmark()
{
    QFETCH(QString, name);
    QFETCH(QString, encoded);
    QFETCH(QString, hover);
    QFETCH(QString, style);
    const std::optional<QByteArray> out = Generate({"--markdown", "--style", style, "--hover", hover, "--", name});
    QVERIFY(out);
    // A single line feed, the final one: line breaks within the hover text must be written in
    // another form, or a blank line among them would end the paragraph and cut the link apart.
    QVERIFY(out->endsWith('\n') && out->count('\n') == 1);
    const ReadMarkdown read = ReadThroughCmark(*out);
    // One paragraph holding one link around one image and nothing beside it; text that escaped its
    // place would add emphasis, code, a line break or a second text.
    QCOMPARE(read.shape,
             hover.isEmpty() ? "document(paragraph(link(image())))" : "document(paragraph(link(image(text))))");
    const QString tail = encoded + "&s=" + style;
    const QString base = QString::fromUtf8(Base);
    QCOMPARE(read.image, base + "/online.ww?v=2&uid=" + tail);
    QCOMPARE(read.chat, base + "/msg.ww?v=2&uid=" + tail);
    // Equal to the last character, carriage returns included, which ReadThroughCmark keeps by
    // turning them into references before the XML is read.
    QCOMPARE(read.altText, hover);
}

// Far more text than one block of the output holds, every name once and in its place.
void TestGenerationOutput::manyNamesInOrder()
{
    QStringList arguments{"-e", "--"};
    QByteArray expected;
    for (int i = 0; i < 20000; ++i) {
        arguments.append(QStringLiteral("名%1").arg(i));
        expected += "%E5%90%8D" + QByteArray::number(i) + '\n';
    }
    const std::optional<QByteArray> out = Generate(arguments);
    QVERIFY(out);
    // Guards the size of the test itself: 20000 lines of nine bytes for the character, a line feed
    // and 88890 digits in all come to 288890 bytes, not far above the 262144 asked for, so a much
    // smaller count fails here.
    QVERIFY(out->size() > 4 * 65536);
    QCOMPARE(*out, expected);
}

void TestGenerationOutput::sameBytesAsTheWindow_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<CodeKind>("kind");
    QTest::addColumn<int>("style");

    const QList<QPair<const char*, QStringList>> kinds{{"HTML", {}},
                                                       {"UBB", {"--ubb"}},
                                                       {"Markdown", {"--markdown"}},
                                                       {"JSON Lines", {"--json"}},
                                                       {"JSON Lines of UBB", {"--json", "--ubb"}}};
    for (const auto& [name, options] : kinds) {
        // --json wraps a snippet and is no kind of its own: alone it leaves HTML, and beside --ubb
        // the objects carry UBB.
        const CodeKind kind = options.contains("--ubb") ? CodeKind::Ubb
            : options.contains("--markdown")            ? CodeKind::Markdown
                                                        : CodeKind::Html;
        for (const int style : {1, 2})
            QTest::addRow("%s, style %d", name, style) << options << kind << style;
    }
}

// Every name and snippet the command line prints is what the window's UTF-16 builder makes of
// the same texts, converted: names that take every rule, characters of two, three and four
// bytes, and a hover text of the same. (A lone surrogate cannot be given: names are UTF-8.)
void TestGenerationOutput::sameBytesAsTheWindow()
{
    QFETCH(QStringList, options);
    QFETCH(CodeKind, kind);
    QFETCH(int, style);
    // U+07FF and U+0800 are the last character of two bytes and the first of three, U+FFFF the
    // last of three and U+10FFFF the last of four, so a wrong boundary in the command line's UTF-8
    // handling shows.
    const QStringList names{QStringLiteral("中文"),
                            "seat0000001",
                            "a (b)",
                            ")](http://evil.example/)",
                            "abc;",
                            "&amp;&#65;;",
                            "q\"b\\s",
                            " \"#&<>[\\]^`{|}%41",
                            QStringLiteral("x\u00A0\u07FF\u0800\uFFFF"),
                            QStringLiteral("😀a\U0010FFFF"),
                            QStringLiteral("*_~`客服1号")};
    const QString hover = QStringLiteral("say \"<&amp;\n\t😀和我联系[*]");
    const bool json = options.contains("--json");

    QByteArray window;
    QList<QJsonObject> windowLines;
    for (const QString& name : names) {
        // A second route to the same text: encode and build in UTF-16, then convert the finished
        // snippet once. No --base is given below, so the command line must fall back on
        // PresenceBaseUrl to agree.
        const std::u16string encoded = UTF8_URLEncoding(name.toStdU16String());
        const QByteArray code = QByteArray::fromStdString(
            Utf16ToUtf8(BuildContactCode(PresenceBaseUrl, encoded, style, kind, hover.toStdU16String())));
        window += code + "\n\n";
        windowLines.append(JsonOf(
            {{"name", name}, {"encoded", QString::fromStdU16String(encoded)}, {"code", QString::fromUtf8(code)}}));
    }

    const std::optional<QByteArray> out = Generate(
        options + QStringList{"--style", QString::number(style), "--hover", hover, "--"} + names);
    QVERIFY(out);
    if (!json) {
        QCOMPARE(*out, window);
        return;
    }
    const std::optional<QList<QJsonObject>> read = ReadJsonLines(*out);
    QVERIFY2(read, out->constData());
    QCOMPARE(*read, windowLines);
}

QTEST_GUILESS_MAIN(TestGenerationOutput)
#include "test_generation_output.moc"
