/*
 * Checks the contact snippets in two ways: against exact expected text, and by reading a snippet
 * back through real parsers and renderers. On the second way a typed name goes through
 * UTF8_URLEncoding, Build makes the snippet, an external program (python3, perl, cmark or node)
 * turns it into HTML or JSON, and the test examines the tags and addresses found. Each test slot
 * takes its rows from the slot of the same name ending in _data. The helpers keep no state between
 * calls, and a program that fails gives an empty result, which the tests then reject.
 */
#include "core/Configuration.h"
#include "core/Utf16Text.h"
#include "generation/ContactCode.h"
#include "generation/Utf8UrlEncoding.h"
#include "platform/utf16_view/Utf16View.h"
#include "tests/support/ProcessRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <QTest>

// Lets a CodeKind travel in a QVariant, which addColumn and QFETCH need. It has to stand at global
// scope, outside the unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(CodeKind)

namespace {

// Expected texts are put together from this value, so they follow a change of PresenceBaseUrl
// instead of repeating the address.
const QString Base = FromUtf16View(PresenceBaseUrl);

// Takes the name already percent-encoded and does not encode it: a caller with a typed name must
// run it through UTF8_URLEncoding first. The base is fixed to the built-in one; tests of another
// base call the builders directly.
QString Build(const QString& encodedName, int style, CodeKind kind, const QString& hover)
{
    // The temporary UTF-16 strings last until the whole expression ends, so they outlive the call
    // even where it only views them.
    return FromUtf16View(
        BuildContactCode(PresenceBaseUrl, encodedName.toStdU16String(), style, kind, hover.toStdU16String()));
}

// Every start tag of the HTML with its attributes, as Python's HTML parser reads them:
// [["a", {"target": ...}], ...], or an empty array when the parser could not run.
QJsonArray TagsReadBack(const QString& html)
{
    // Input is decoded as UTF-8 by hand and json.dumps writes plain ASCII, so the locale python3
    // runs under changes nothing. An attribute given twice appears once, with its last value,
    // because the pairs go into a dict.
    const char* const script = R"(
import html.parser, json, sys
class Tags(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags = []
    def handle_starttag(self, tag, attrs):
        self.tags.append([tag, dict(attrs)])
    handle_startendtag = handle_starttag
tags = Tags()
tags.feed(sys.stdin.buffer.read().decode("utf-8"))
tags.close()
print(json.dumps(tags.tags))
)";
    // The script goes in through -c because stdin is taken by the HTML.
    const ProcessRun python = RunProcess(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(script)},
                                         ProcessSetup().withInput(html.toUtf8()));
    // The reason goes to the test log here; the caller sees only an empty array, which its check
    // for two tags rejects.
    if (!python.succeeded()) {
        qWarning() << "python3 failed:" << python.err;
        return {};
    }
    // Output that is not JSON gives a null document, whose array is empty, the same result as a
    // failed run.
    return QJsonDocument::fromJson(python.out).array();
}

// The output of a program given input on stdin, or a null array when it failed.
QByteArray Filtered(const QString& program, const QStringList& arguments, const QByteArray& input,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    // Only the node run passes an environment of its own; perl, cmark and python3 get this
    // process's.
    const ProcessRun run = RunProcess(program, arguments, ProcessSetup().withInput(input).withEnvironment(environment));
    // The caller cannot tell why the result is empty, so the program's name and its error output
    // are logged here.
    if (!run.succeeded()) {
        qWarning() << program << "failed:" << run.err;
        return {};
    }
    return run.out;
}

// The snippet as a reader's page shows it: HTML as it is, UBB through Perl's Parse::BBCode
// with its usual tags, Markdown through cmark.
QByteArray RenderedHtml(CodeKind kind, const QString& code)
{
    // With $/ undefined, <STDIN> yields the whole input as one string. Otherwise the line break
    // after the opening url tag would split the snippet into two arguments, and no closing tag
    // would stand in the first.
    const char* const bbcode = R"perl(
use Parse::BBCode;
binmode STDIN, ":encoding(UTF-8)";
binmode STDOUT, ":encoding(UTF-8)";
local $/;
print Parse::BBCode->new()->render(<STDIN>);
)perl";
    // There is no default, so a compiler that checks enum switches can point here when a kind is
    // added. Html leaves the switch and reaches the return below it.
    switch (kind) {
    case CodeKind::Ubb:
        return Filtered("perl", {"-e", bbcode}, code.toUtf8());
    case CodeKind::Markdown:
        return Filtered("cmark", {}, code.toUtf8());
    case CodeKind::Html:
        break;
    }
    return code.toUtf8();
}

// What an HTML parser reads: every start tag with its attributes ["start", tag, {...}],
// every end tag ["end", tag] and every text that is not only white space ["text", text].
QJsonArray EventsReadBack(const QByteArray& html)
{
    // A comment in the markup is recorded too, as ["comment", data], so that it changes the shape
    // the test compares. Self-closing tags go to handle_starttag alone, so "<img />" gives one
    // start event and no end. close() hands over text still held back at the end of the input.
    const char* const script = R"(
import html.parser, json, sys
class Events(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.events = []
    def handle_starttag(self, tag, attrs):
        self.events.append(["start", tag, dict(attrs)])
    handle_startendtag = handle_starttag
    def handle_endtag(self, tag):
        self.events.append(["end", tag])
    def handle_data(self, data):
        if data.strip():
            self.events.append(["text", data])
    def handle_comment(self, data):
        self.events.append(["comment", data])
events = Events()
events.feed(sys.stdin.buffer.read().decode("utf-8"))
events.close()
print(json.dumps(events.events))
)";
    // Both a failed run and unreadable output end as an empty array, which gives an empty shape
    // later on.
    return QJsonDocument::fromJson(Filtered("python3", {"-c", script}, html)).array();
}

// What a page's reader makes of a rendered snippet: the shape of its tags and text, paragraphs
// and line breaks that the renderers add around the snippet left out (and an end of the image,
// which has none in HTML), and the link's and the image's attributes.
struct ReadBadge {
    // In document order, one entry per event: "start a", "start img", "end a" for a good snippet.
    QStringList shape;
    // Holds the attributes of the last link when there are several, and is empty when there is
    // none, so shape has to be checked before this is relied on.
    QJsonObject link;
    // Filled by the same rule as link: the last image wins.
    QJsonObject image;
};

// Reduces the parser's events to what hostileNamesReadBack compares. Attributes are kept apart
// from the shape, so an unwanted attribute has to be looked for in link and image.
ReadBadge ReadBadgeBack(const QByteArray& html)
{
    ReadBadge read;
    for (const QJsonValue& value : EventsReadBack(html)) {
        const QJsonArray event = value.toArray();
        const QString what = event[0].toString();
        // For a text or comment event this is the text itself, not a tag name.
        const QString tag = event[1].toString();
        // Only start and end events are skipped, so a text that reads "p" still counts. For
        // Markdown the events start p, start a, start img, end a, end p shrink to the three in the
        // middle.
        if (((what == "start" || what == "end") && (tag == "p" || tag == "br")) || (what == "end" && tag == "img"))
            continue;
        // Stray text becomes an entry such as "text evil", so markup that breaks and spills
        // characters onto the page fails the comparison of shapes.
        read.shape << what + " " + tag;
        if (what == "start" && tag == "a")
            read.link = event[2].toObject();
        if (what == "start" && tag == "img")
            read.image = event[2].toObject();
    }
    return read;
}

// The Markdown snippet as markdown-it and marked, the usual JavaScript renderers, make it
// into HTML, in one run of node: {markdown-it's, marked's}, or nothing when node failed.
// Debian keeps both packages' modules in /usr/share/nodejs.
QList<QByteArray> RenderedByJavaScript(const QString& code)
{
    // Input may arrive in pieces, so it is gathered until "end" before rendering; setEncoding
    // keeps a character whole when its bytes fall into two pieces. The JSON array keeps the two
    // results apart whatever they contain.
    const char* const script = R"(
const markdownIt = require("markdown-it")();
const { marked } = require("marked");
let text = "";
process.stdin.setEncoding("utf8");
process.stdin.on("data", (chunk) => (text += chunk));
process.stdin.on("end", () => process.stdout.write(JSON.stringify([markdownIt.render(text), marked.parse(text)])));
)";
    // Starts from the system's environment so that PATH and the rest stay as they are; only
    // NODE_PATH is added or replaced, and only for the child.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NODE_PATH", "/usr/share/nodejs");
    const QByteArray out = Filtered("node", {"-e", script}, code.toUtf8(), environment);
    const QJsonArray rendered = QJsonDocument::fromJson(out).array();
    // A failed run or unreadable JSON gives an empty array here, and the caller tests the size of
    // the list before it picks a result.
    if (rendered.size() != 2)
        return {};
    return {rendered[0].toString().toUtf8(), rendered[1].toString().toUtf8()};
}

// Why an address is not the service's address at path for the typed name in the style, or
// nothing when it is: "v=2", the uid that percent-decodes to the name, the style, and no more.
QString AddressFault(const QString& address, const QString& path, const QString& name, int style)
{
    // The "?" belongs to the start that must match, so a longer path such as "/msg.wwx" is refused
    // as well.
    const QString start = Base + path + "?";
    if (!address.startsWith(start))
        return "does not start with " + start;
    // The address comes from a parser that has already resolved references, so each "&" here
    // separates parameters. The name "x&uid=other" left unescaped would give four parts, v=2,
    // uid=x, uid=other and s=1, and fail the count of three.
    const QStringList parameters = address.mid(start.size()).split(u'&');
    if (parameters.size() != 3 || parameters[0] != "v=2" || !parameters[1].startsWith("uid=")
        || parameters[2] != "s=" + QString::number(style))
        return "parameters are not v=2, uid and s=" + QString::number(style);
    // As a strict decoder on the service's side reads it: invalid UTF-8 is refused, not replaced.
    QStringDecoder strict(QStringConverter::Utf8);
    // mid(4) drops "uid=". For "%E4%B8%AD" the three bytes E4 B8 AD come out and decode to "中". A
    // "+" is left as it is, so a space written as "+" would not read back as a space.
    const QString uid = strict.decode(QByteArray::fromPercentEncoding(parameters[1].mid(4).toLatin1()));
    // The decoder does its work when its result becomes a QString, so this question has an answer
    // only after the line above.
    if (strict.hasError())
        return "uid is not UTF-8";
    if (uid != name)
        return "uid reads back as " + uid;
    return {};
}

} // namespace

// Qt Test runs a slot once for each row of its _data partner and matches the two by name alone, so
// both must be renamed together. The class has no fields: nothing passes from one row to the next.
class TestContactCode : public QObject {
    Q_OBJECT

private slots:
    void fullSnippets_data();
    void fullSnippets();
    void addressesUseTheGivenBase_data();
    void addressesUseTheGivenBase();
    void typedNameStandsEscapedInBothAddresses_data();
    void typedNameStandsEscapedInBothAddresses();
    void hostileNamesReadBack_data();
    void hostileNamesReadBack();
    void hoverTextReadsBackAsTyped_data();
    void hoverTextReadsBackAsTyped();
    void ubbIgnoresHoverText_data();
    void ubbIgnoresHoverText();
    void ubbHoldsExactlyOneLineBreak_data();
    void ubbHoldsExactlyOneLineBreak();
    void htmlEndings_data();
    void htmlEndings();
    void markdownSnippets_data();
    void markdownSnippets();
    void utf8BuilderGivesTheSameBytes_data();
    void utf8BuilderGivesTheSameBytes();
};

void TestContactCode::fullSnippets_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<CodeKind>("kind");
    QTest::addColumn<QString>("expected");

    const QString name = "%E4%B8%AD%E6%96%87";
    // The whole text is fixed to the character. Parameters are joined by a bare "&" even inside
    // HTML attributes, and apart from the s value the two styles differ in one space before "/>".
    QTest::newRow("HTML style 1") << 1 << CodeKind::Html
                                  << "<a target=\"_blank\" href=\"" + Base
            + "/msg.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=1\"><img border=\"0\" src=\"" + Base
            + "/online.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=1\" alt=\"和我联系\" title=\"和我联系\" /></a>";
    QTest::newRow("HTML style 2") << 2 << CodeKind::Html
                                  << "<a target=\"_blank\" href=\"" + Base
            + "/msg.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=2\"><img border=\"0\" src=\"" + Base
            + "/online.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=2\" alt=\"和我联系\" title=\"和我联系\"/></a>";
    // The UBB rows expect a CR LF right after the opening url tag and no trace of the hover text
    // that fullSnippets passes for every kind.
    QTest::newRow("UBB style 1") << 1 << CodeKind::Ubb
                                 << "[url=" + Base + "/msg.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=1]\r\n[img]" + Base
            + "/online.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=1[/img][/url]";
    QTest::newRow("UBB style 2") << 2 << CodeKind::Ubb
                                 << "[url=" + Base + "/msg.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=2]\r\n[img]" + Base
            + "/online.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=2[/img][/url]";
}

void TestContactCode::fullSnippets()
{
    QFETCH(int, style);
    QFETCH(CodeKind, kind);
    QFETCH(QString, expected);
    // The name is "中文" already encoded: E4 B8 AD and E6 96 87 are the UTF-8 bytes of its two
    // characters.
    QCOMPARE(Build("%E4%B8%AD%E6%96%87", style, kind, QStringLiteral("和我联系")), expected);
}

void TestContactCode::addressesUseTheGivenBase_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("chat");
    QTest::addColumn<QString>("image");

    // The encoded name must come out as it went in; a second round of escaping would turn "%C3"
    // into "%25C3".
    QTest::newRow("style 1") << 1 << "https://p.example/msg.ww?v=2&uid=a%C3%A9&s=1"
                             << "https://p.example/online.ww?v=2&uid=a%C3%A9&s=1";
    QTest::newRow("style 2") << 2 << "https://p.example/msg.ww?v=2&uid=a%C3%A9&s=2"
                             << "https://p.example/online.ww?v=2&uid=a%C3%A9&s=2";
}

void TestContactCode::addressesUseTheGivenBase()
{
    QFETCH(int, style);
    QFETCH(QString, chat);
    QFETCH(QString, image);
    // The base is passed without a slash at its end, since the path that follows it begins with
    // one.
    QCOMPARE(FromUtf16View(ChatAddress(u"https://p.example", u"a%C3%A9", style)), chat);
    QCOMPARE(FromUtf16View(StatusImageAddress(u"https://p.example", u"a%C3%A9", style)), image);
}

void TestContactCode::typedNameStandsEscapedInBothAddresses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("style");
    QTest::addColumn<CodeKind>("kind");
    QTest::addColumn<QString>("encodedName");

    // Each row gives the typed name and what must stand in the address, so a character with a
    // meaning in the address, the HTML or the UBB has to appear as its percent escape.
    QTest::newRow("one space, HTML 1") << " " << 1 << CodeKind::Html << "%20";
    QTest::newRow("one space, UBB 2") << " " << 2 << CodeKind::Ubb << "%20";
    QTest::newRow("ampersand and hash, HTML 2") << "a&b#c" << 2 << CodeKind::Html << "a%26b%23c";
    QTest::newRow("ampersand and hash, UBB 1") << "a&b#c" << 1 << CodeKind::Ubb << "a%26b%23c";
    QTest::newRow("quote and markup, HTML 1") << "x\"<y" << 1 << CodeKind::Html << "x%22%3Cy";
    QTest::newRow("brackets, UBB 1") << "x]y[" << 1 << CodeKind::Ubb << "x%5Dy%5B";
    // "%" is not escaped, so a typed "%22" and a typed quotation mark give the same address. That
    // is why hostileNamesReadBack has no name with "%": it could not read back as typed.
    QTest::newRow("already escaped, HTML 1") << "%22" << 1 << CodeKind::Html << "%22";
}

// The name as the window and the command line hand it over: through the encoder.
void TestContactCode::typedNameStandsEscapedInBothAddresses()
{
    QFETCH(QString, name);
    QFETCH(int, style);
    QFETCH(CodeKind, kind);
    QFETCH(QString, encodedName);
    const QString code = Build(FromUtf16View(UTF8_URLEncoding(name.toStdU16String())), style, kind, QString());
    // The style follows the name directly, as in "a%26b%23c&s=2", so the counts below also fail if
    // anything slips in between the two.
    const QString tail = encodedName + "&s=" + QString::number(style);
    QCOMPARE(code.count(Base + "/msg.ww?v=2&uid=" + tail), 1);
    QCOMPARE(code.count(Base + "/online.ww?v=2&uid=" + tail), 1);
    // The hover text is empty in this test, so it adds no "&amp;" of its own to the count.
    QCOMPARE(code.count(u"&amp;"), 0);
}

void TestContactCode::hostileNamesReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<int>("style");

    // No "%", which stands for itself.
    const QStringList names{
        "on1\" onclick=\"alert(1)//",
        "\"><script>alert(1)</script>",
        "x]evil[/url][url=javascript:alert(1)]",
        "[img]x[/img]",
        "x&uid=other",
        "a&s=2&v=3",
        "to:#77-19.gif",
        "a b",
        " ",
        "<img src=x onerror=alert(1)>",
        "x' onmouseover='alert(1)",
        "a)](javascript:alert(1)",
        "a\\b `c` *d* _e_ |f| {g} ^h ~i",
        "&amp; &#10; &quot;",
        "tab\tline\r\nesc\x1b del\x7f",
        QStringLiteral("中文\"&<联系>"),
        "!$'()*,;:=?@/~-._",
        "it's",
        "'",
        "+",
        "a+b",
        QStringLiteral("😀"),
        QStringLiteral("客服😀号"),
        QStringLiteral("\U00010000\U0010FFFF"),
    };
    // The hover text stays plain for these rows, so a failure points to the name.
    const QString hover = QStringLiteral("和我联系");
    for (const QString& name : names) {
        QString shown;
        // Row names go to the log, so control characters are spelled out: "tab\tline" becomes
        // "tab\x09line". A surrogate pair is copied unit by unit and stays whole.
        for (const QChar c : name)
            shown += c.unicode() < 0x20 || c.unicode() == 0x7F ? QString::asprintf("\\x%02X", c.unicode()) : QString(c);
        // Each name goes through every reader once. The style changes between readers, which
        // covers both styles without doubling the rows.
        QTest::addRow("HTML: %s", qPrintable(shown)) << name << hover << "html" << 1;
        QTest::addRow("UBB: %s", qPrintable(shown)) << name << hover << "bbcode" << 2;
        QTest::addRow("cmark: %s", qPrintable(shown)) << name << hover << "cmark" << 1;
        QTest::addRow("markdown-it: %s", qPrintable(shown)) << name << hover << "markdown-it" << 2;
        QTest::addRow("marked: %s", qPrintable(shown)) << name << hover << "marked" << 1;
    }

    // marked keeps a backslash escape in an image's text, and takes one before the closing
    // bracket as the end of it.
    const QStringList hovers{
        "](javascript:alert(1))",
        "a\\]b",
        "\\[x\\]",
        "x\\",
        "[x](y)",
        "![x](javascript:alert(1))",
        "\\",
        "a]b [c] `d` *e* _f_ <g> ~h~ |i| \\j",
        "&amp; &#91; &#x5D; \\&#92;",
        QStringLiteral("和我联系😀[客服]"),
    };
    for (const QString& text : hovers) {
        // "bbcode" is left out because the UBB snippet carries no hover text that could be read
        // back.
        for (const char* reader : {"html", "cmark", "markdown-it", "marked"})
            QTest::addRow("%s, hover: %s", reader, qPrintable(text)) << QStringLiteral("客服😀") << text << reader << 1;
    }
}

// Whatever the name and the hover text, a reader of the snippet's kind finds one link around
// one image, the service gets back the typed name from both addresses, and the image's alt
// text (and in HTML its title) is the hover text as typed.
void TestContactCode::hostileNamesReadBack()
{
    QFETCH(QString, name);
    QFETCH(QString, hover);
    QFETCH(QString, reader);
    QFETCH(int, style);
    // The reader decides the kind: "cmark", "markdown-it" and "marked" all read the Markdown
    // snippet.
    const CodeKind kind = reader == "html" ? CodeKind::Html : reader == "bbcode" ? CodeKind::Ubb : CodeKind::Markdown;
    const QString code = Build(FromUtf16View(UTF8_URLEncoding(name.toStdU16String())), style, kind, hover);
    QByteArray html;
    // RenderedHtml knows cmark alone for Markdown, so the two JavaScript renderers take this way.
    // Both run each time and one result is picked: index 1 is marked, index 0 markdown-it.
    if (reader == "markdown-it" || reader == "marked") {
        const QList<QByteArray> rendered = RenderedByJavaScript(code);
        QVERIFY2(rendered.size() == 2, qPrintable(code));
        html = rendered[reader == "marked" ? 1 : 0];
    } else {
        html = RenderedHtml(kind, code);
    }
    QVERIFY2(!html.isEmpty(), qPrintable(code));
    const QString context = QString::fromUtf8(html);
    const ReadBadge read = ReadBadgeBack(html);

    // This comes before the attributes are read, because ReadBadge keeps only the last link and
    // the last image and would hide a second one.
    QVERIFY2(read.shape == QStringList({"start a", "start img", "end a"}), qPrintable(context));
    // The shape says nothing of attributes. The name that begins with on1 and a quotation mark
    // would add an onclick to the link if its quote ended the href early.
    QVERIFY2(!read.link.contains("onclick") && !read.image.contains("onerror") && !read.image.contains("onmouseover"),
             qPrintable(context));
    // The parser has resolved references once already, so AddressFault sees the address a browser
    // would open.
    const QString chatFault = AddressFault(read.link["href"].toString(), "/msg.ww", name, style);
    QVERIFY2(chatFault.isEmpty(), qPrintable(chatFault + ": " + context));
    const QString imageFault = AddressFault(read.image["src"].toString(), "/online.ww", name, style);
    QVERIFY2(imageFault.isEmpty(), qPrintable(imageFault + ": " + context));
    if (kind == CodeKind::Ubb)
        return;
    QCOMPARE(read.image["alt"].toString(), hover);
    // The Markdown snippet has no title, only the text in the image's brackets, so the title is
    // compared for HTML alone.
    if (kind == CodeKind::Html)
        QCOMPARE(read.image["title"].toString(), hover);
}

void TestContactCode::hoverTextReadsBackAsTyped_data()
{
    QTest::addColumn<QString>("hover");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("written");

    // An empty hover text still writes both attributes, as alt="" and title="".
    QTest::newRow("empty, style 1") << QString() << 1 << QString();
    QTest::newRow("empty, style 2") << QString() << 2 << QString();
    QTest::newRow("quotes") << "Say \"hi\"" << 1 << "Say &quot;hi&quot;";
    // Each "&" is escaped even where a reference already seems to stand: "AT&amp;T" is written
    // "AT&amp;amp;T", and a parser that resolves it once gives back what was typed.
    QTest::newRow("a reference typed as text") << "AT&amp;T" << 2 << "AT&amp;amp;T";
    QTest::newRow("a reference a parser reads without its semicolon") << "&copy; 2026" << 1 << "&amp;copy; 2026";
    QTest::newRow("Chinese with quotes") << QStringLiteral("和我\"联系\"") << 2
                                         << QStringLiteral("和我&quot;联系&quot;");
    // "<" and ">" stay as they are, because a quoted attribute value ends only at its quotation
    // mark.
    QTest::newRow("markup") << "<b>x</b>" << 1 << "<b>x</b>";
    QTest::newRow("all at once") << "say \"hi\" <b>&amp; & co" << 1 << "say &quot;hi&quot; <b>&amp;amp; &amp; co";
    QTest::newRow("chinese, style 2") << QStringLiteral("点击这里和我联系") << 2 << QStringLiteral("点击这里和我联系");
    QTest::newRow("looks like UBB") << "[/img]" << 1 << "[/img]";
}

// Written as both the alt and the title value, so that any HTML parser gets back the
// typed text and nothing else: no attribute ends early, none is added.
void TestContactCode::hoverTextReadsBackAsTyped()
{
    QFETCH(QString, hover);
    QFETCH(int, style);
    QFETCH(QString, written);
    const QString code = Build("u", style, CodeKind::Html, hover);
    // The first quotation mark closes the src value, so this also fixes that alt follows src
    // directly and title follows alt.
    const QString attributes = "\" alt=\"" + written + "\" title=\"" + written + "\"";
    QVERIFY2(code.contains(attributes), qPrintable(code));

    const QJsonArray tags = TagsReadBack(code);
    QCOMPARE(tags.size(), 2);
    QCOMPARE(tags[0].toArray()[0].toString(), QStringLiteral("a"));
    const QJsonObject link = tags[0].toArray()[1].toObject();
    // keys() is sorted, so the order in the snippet does not matter here, while an attribute added
    // by the hover text would make the list longer.
    QCOMPARE(link.keys(), QStringList({"href", "target"}));
    QCOMPARE(link["href"].toString(), Base + "/msg.ww?v=2&uid=u&s=" + QString::number(style));
    QCOMPARE(tags[1].toArray()[0].toString(), QStringLiteral("img"));
    const QJsonObject image = tags[1].toArray()[1].toObject();
    QCOMPARE(image.keys(), QStringList({"alt", "border", "src", "title"}));
    QCOMPARE(image["src"].toString(), Base + "/online.ww?v=2&uid=u&s=" + QString::number(style));
    QCOMPARE(image["alt"].toString(), hover);
    QCOMPARE(image["title"].toString(), hover);
}

void TestContactCode::ubbIgnoresHoverText_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("style 1") << 1;
    QTest::newRow("style 2") << 2;
}

void TestContactCode::ubbIgnoresHoverText()
{
    QFETCH(int, style);
    // The hover text holds a closing img tag, which would end the image early if it reached the
    // snippet.
    QCOMPARE(Build("u", style, CodeKind::Ubb, "title \"x\" [/img]"), Build("u", style, CodeKind::Ubb, QString()));
}

void TestContactCode::ubbHoldsExactlyOneLineBreak_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("style 1") << 1;
    QTest::newRow("style 2") << 2;
}

void TestContactCode::ubbHoldsExactlyOneLineBreak()
{
    QFETCH(int, style);
    const QString code = Build("%E4%B8%AD", style, CodeKind::Ubb, QString());
    // One CR and one LF in all, together with the CR LF found below, leave no room for a second
    // break of either sort.
    QCOMPARE(code.count(u'\r'), 1);
    QCOMPARE(code.count(u'\n'), 1);
    QCOMPARE(code.count("]\r\n[img]"), 1);
    QVERIFY(code.endsWith("[/img][/url]"));
}

void TestContactCode::htmlEndings_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("ending");
    // The two quotation marks are the empty title value, since htmlEndings passes no hover text.
    QTest::newRow("style 1 has a space") << 1 << "\"\" /></a>";
    QTest::newRow("style 2 has none") << 2 << "\"\"/></a>";
}

void TestContactCode::htmlEndings()
{
    QFETCH(int, style);
    QFETCH(QString, ending);
    const QString code = Build("u", style, CodeKind::Html, QString());
    QVERIFY2(code.endsWith(ending), qPrintable(code));
    QVERIFY(!code.contains(u'\r') && !code.contains(u'\n'));
}

void TestContactCode::markdownSnippets_data()
{
    // These names go to the builder directly, with characters such as a space that
    // UTF8_URLEncoding would have turned into "%20", so the Markdown escaping is tested by itself.
    QTest::addColumn<QString>("encodedName");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("chat");
    QTest::addColumn<QString>("escapedHover");

    const QString zw = "%E4%B8%AD%E6%96%87";
    const auto image = [](const QString& tail) { return Base + "/online.ww?v=2&uid=" + tail; };
    const auto chat = [](const QString& tail) { return Base + "/msg.ww?v=2&uid=" + tail; };
    QTest::newRow("plain, style 1") << zw << 1 << QStringLiteral("和我联系") << image(zw + "&s=1") << chat(zw + "&s=1")
                                    << QStringLiteral("和我联系");
    QTest::newRow("empty hover, style 2")
        << zw << 2 << QString() << image(zw + "&s=2") << chat(zw + "&s=2") << QString();
    // Characters that could start or end inline markup become numeric references, as "]" (U+005D,
    // decimal 93) becomes "&#93;". Characters such as ">", "(", "!" and "#" stay as typed.
    QTest::newRow("inline markup in the hover")
        << "u" << 1 << "a]b [c] `d` *e* _f_ <g> ~h~ |i| \\j (k) !l #m" << image("u&s=1") << chat("u&s=1")
        << "a&#93;b &#91;c&#93; &#96;d&#96; &#42;e&#42; &#95;f&#95; &#60;g> &#126;h&#126; "
           "&#124;i&#124; &#92;j (k) !l #m";
    // "&" is escaped only where it begins something that reads as a reference: "&amp;" and "&#10;"
    // change, while the lone "&" and "&x a" do not. CR and LF become references, so the snippet
    // stays on one line.
    QTest::newRow("references and line breaks in the hover")
        << "u" << 1 << "&amp; & &#10; &x a\r\nb" << image("u&s=1") << chat("u&s=1")
        << "&amp;amp; & &amp;#10; &x a&#13;&#10;b";
    // A bare Markdown address ends at a space, so the address is put in angle brackets.
    QTest::newRow("space in the name") << " " << 1 << QString() << "<" + image(" &s=1") + ">"
                                       << "<" + chat(" &s=1") + ">" << QString();
    // Parentheses call for angle brackets too, and inside those "<" and ">" need a backslash.
    QTest::newRow("parentheses and angle brackets in the name")
        << "a(b)<c>" << 2 << QString() << "<" + image("a(b)\\<c\\>&s=2") + ">"
        << "<" + chat("a(b)\\<c\\>&s=2") + ">" << QString();
    // Without a space, parenthesis or line break the address stays bare; there "<" needs no
    // escape, but the backslash is doubled and "&amp;" becomes "&amp;amp;".
    QTest::newRow("backslash and a reference in the name stay bare")
        << "a\\b&amp;<c>" << 1 << QString() << image("a\\\\b&amp;amp;<c>&s=1") << chat("a\\\\b&amp;amp;<c>&s=1")
        << QString();
    QTest::newRow("line break in the name") << "a\nb" << 1 << QString() << "<" + image("a&#10;b&s=1") + ">"
                                            << "<" + chat("a&#10;b&s=1") + ">" << QString();
}

void TestContactCode::markdownSnippets()
{
    QFETCH(QString, encodedName);
    QFETCH(int, style);
    QFETCH(QString, hover);
    QFETCH(QString, image);
    QFETCH(QString, chat);
    QFETCH(QString, escapedHover);
    // The image stands inside the link's brackets, so its address comes first and the chat address
    // last.
    QCOMPARE(Build(encodedName, style, CodeKind::Markdown, hover),
             "[![" + escapedHover + "](" + image + ")](" + chat + ")");
}

void TestContactCode::utf8BuilderGivesTheSameBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<int>("style");
    QTest::addColumn<CodeKind>("kind");

    // Builds a text from single UTF-16 units, so a row can hold a lone surrogate, which a string
    // literal cannot spell.
    const auto units = [](std::initializer_list<char16_t> list) {
        return QString::fromUtf16(list.begin(), qsizetype(list.size()));
    };
    // The edge row takes the first and last characters of two UTF-8 bytes (U+0080, U+07FF) and of
    // three (U+0800, U+FFFF). The surrogate rows check that both ways treat an unpaired unit
    // alike.
    const QList<QPair<const char*, QString>> names{
        {"Chinese", QStringLiteral("中文")},
        {"space and parentheses", "a (b)"},
        {"Markdown link end", ")](http://evil.example/)"},
        {"reference after uid", "abc;"},
        {"reference-like", "&amp;&#65;;"},
        {"quote and backslash", "q\"b\\"},
        {"line breaks and a tab", "a\nb\r\tc"},
        {"every escaped punctuation", " \"#&<>[\\]^`{|}%41"},
        {"two- and three-byte edges", units({u'x', 0x0080, 0x07FF, 0x0800, 0xFFFF})},
        {"beyond U+FFFF", units({0xD83D, 0xDE00, u'a', 0xDBFF, 0xDFFF})},
        {"lone high surrogate", units({u'x', 0xD83D, u'y'})},
        {"lone low surrogate at the end", units({u'x', 0xDE00})},
        {"reversed pair", units({0xDE00, 0xD83D})},
    };
    const QList<QPair<const char*, QString>> hovers{
        {"empty", QString()},
        {"Chinese", QStringLiteral("和我联系")},
        {"markup", "say \"<&\""},
        {"references", "&amp; &#65; &#x41; &copy &"},
        {"Markdown specials", "]`*<~|_\\["},
        {"line breaks", "line\nbreak\r\n"},
        {"beyond U+FFFF and a lone surrogate", units({0xD83D, 0xDE00, u' ', 0xDC00})},
    };
    const QList<QPair<const char*, CodeKind>> kinds{
        {"HTML", CodeKind::Html}, {"UBB", CodeKind::Ubb}, {"Markdown", CodeKind::Markdown}};
    // Names run through each kind in both styles and hover texts through each kind in style 1: 3 x
    // 2 x 13 + 3 x 7 = 99 rows.
    for (const auto& [kindName, kind] : kinds) {
        for (const int style : {1, 2}) {
            for (const auto& [rowName, name] : names)
                QTest::addRow("%s %d, name: %s", kindName, style, rowName) << name << "a&b\"[c]" << style << kind;
        }
        for (const auto& [rowName, hover] : hovers)
            QTest::addRow("%s, hover: %s", kindName, rowName) << QStringLiteral("中文") << hover << 1 << kind;
    }
}

// The command line builds from UTF-8 what the window builds from UTF-16: converting the
// window's texts and its snippet gives the same bytes, for the built-in base and for one that
// itself needs Markdown's brackets and references.
void TestContactCode::utf8BuilderGivesTheSameBytes()
{
    QFETCH(QString, name);
    QFETCH(QString, hover);
    QFETCH(int, style);
    QFETCH(CodeKind, kind);
    const std::u16string units = name.toStdU16String();
    const std::u16string hoverUnits = hover.toStdU16String();
    for (const std::u16string_view base : {PresenceBaseUrl, std::u16string_view(u"https://p.example/x(y)&amp;z")}) {
        // This way encodes and builds in UTF-16 and converts the finished snippet once; the way
        // below converts each input first and works in UTF-8 from there.
        const std::string window = Utf16ToUtf8(
            BuildContactCode(base, UTF8_URLEncoding(units), style, kind, hoverUnits));
        // The Append functions add to a string that may already hold something. Starting with this
        // text shows that it survives and that the snippet begins right behind it.
        const std::string held = "held|";
        std::string encoded;
        AppendUrlEncoded(encoded, Utf16ToUtf8(units));
        std::string code = held;
        AppendContactCode(code, Utf16ToUtf8(base), encoded, style, kind, Utf16ToUtf8(hoverUnits));
        QCOMPARE(QByteArray::fromStdString(code), QByteArray::fromStdString(held + window));
    }
}

// The main made here creates no application object, so a test must not rely on one. The moc output
// is included below the class because the class is defined in this source and not in a header.
QTEST_APPLESS_MAIN(TestContactCode)
#include "test_contact_code.moc"
