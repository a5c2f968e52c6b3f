/*
 * Runs the built program as a separate process and checks what a caller can see: standard output,
 * stderr, the exit code and the requests that reach a server. Most query tests set routes on a
 * LoopbackHttpServer, build the arguments with Query, run the program and compare the bytes.
 * Results are told by exit codes: 0 and 1 for one name online or offline, 3 for a name without an
 * answer, 2 for refused arguments. Tests of order use RunWatched, which records requests and
 * printed lines in one sequence; tests of the watch start it under a shell and send it signals.
 */
#include "core/Configuration.h"
#include "tests/cli/ExpectedCode.h"
#include "tests/cli/JsonLinesReader.h"
#include "tests/support/CutLibraries.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/UnresolvableHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

namespace {

ProcessRun RunProgram(const QStringList& arguments, int finishWithinMs = 10000)
{
    // The limit must be longer than any wait the program is entitled to, so tests of timeouts and
    // of long lists pass a larger one than the ten seconds set here.
    return RunProcess(CORVELLA_CODE_PROGRAM, arguments, ProcessSetup().finishingWithin(finishWithinMs));
}

ProcessRun RunProgramWithInput(const QStringList& arguments, const QByteArray& input, int finishWithinMs = 10000)
{
    return RunProcess(CORVELLA_CODE_PROGRAM, arguments,
                      ProcessSetup().withInput(input).finishingWithin(finishWithinMs));
}

// A message for the terminal: one line of valid UTF-8 after the program's name.
bool IsOneMessageLine(const QByteArray& err)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(err);
    // A single line feed, and that at the end, proves that nothing follows the message. Control
    // characters such as ESC are not looked for here; IsPrintable does that.
    return !utf8.hasError() && err.startsWith("corvella-code: ") && err.endsWith('\n') && err.count('\n') == 1;
}

// Text a terminal shows as it stands: valid UTF-8 without C0 (but the line feeds), DEL or C1.
bool IsPrintable(const QByteArray& text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(text);
    // Tested on decoded characters, since a C1 control is two bytes in UTF-8 and its second byte
    // is an ordinary part of other characters. Without hasError, invalid bytes would pass as
    // replacement characters.
    return !utf8.hasError() && std::none_of(decoded.begin(), decoded.end(), [](QChar c) {
        return c != u'\n' && (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F));
    });
}

// A run through the shell, which can close or redirect the program's descriptors first.
ProcessRun RunProgramThroughShell(const QString& redirection, const QStringList& arguments,
                                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    // The redirection is put in as shell text, while the arguments go through "$@" untouched. exec
    // puts the program in the shell's place, so the exit code and the closed or redirected
    // descriptors are the program's own. With >&- it starts without a standard output; with
    // >/dev/full its writes fail for want of space.
    return RunProcess("/bin/sh",
                      QStringList{"-c", "exec \"$0\" \"$@\" " + redirection, CORVELLA_CODE_PROGRAM} + arguments,
                      ProcessSetup().withEnvironment(environment));
}

// QProcess only passes valid UTF-8, so raw bytes go through the shell's printf.
ProcessRun RunProgramWithBytes(const QList<QByteArray>& arguments)
{
    // For the argument a\xFF the script reads exec "$0" "$(printf '\141\377')". The double quotes
    // keep an empty argument as an argument. Command substitution drops line feeds at the end and
    // cannot carry a NUL, so no argument may rely on either.
    QString script = "exec \"$0\"";
    for (const QByteArray& argument : arguments) {
        QString octal;
        // Three octal digits for each byte, so that a digit following in the text is not read as
        // part of the escape. The cast to unsigned char keeps a byte such as FF at 255 where char
        // is signed.
        for (char byte : argument)
            octal += QString::asprintf("\\%03o", unsigned(static_cast<unsigned char>(byte)));
        script += " \"$(printf '" + octal + "')\"";
    }
    return RunProcess("/bin/sh", {"-c", script, CORVELLA_CODE_PROGRAM});
}

// QByteArrayLiteral takes the length from the literal itself, so the zero bytes inside do not cut
// it short.
const QByteArray Gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
const QByteArray Online = "当前在线\n";
const QByteArray Offline = "当前离线或隐身\n";
const QByteArray Unknown = "未查询\n";

// How the server answers the status path (and whatever it redirects to) in one row.
using ServerScript = std::function<void(LoopbackHttpServer&)>;

// Pairs of events of a Timeline, the first of each before the second.
using Orderings = QList<QPair<QString, QString>>;

ServerScript StatusAnswer(const ScriptedResponse& response)
{
    // The response is captured by value, because the script is run by the test function after the
    // data function that made it has returned. The route is the bare path, which serves the status
    // address for whatever name is asked.
    return [response](LoopbackHttpServer& server) { server.setRoute("/online.ww", response); };
}

// Every badge the rows redirect to exists, so only the address tells the state.
void ServeBadges(LoopbackHttpServer& server)
{
    for (const QByteArray path :
         {"/badge/77-19.gif", "/badge/77-18.gif", "/badge/unrelated.gif", "/badge/77-18.gif/77-19.gif"})
        server.setRoute(path, ScriptedResponse::ok("image/gif", Gif));
}

// The one stderr line of a query without an answer; {here} stands for the server.
QByteArray ReasonLine(const QByteArray& reason, const LoopbackHttpServer& server)
{
    // An empty reason gives empty output, so that one comparison also covers the rows in which
    // stderr must stay silent. The server's address has to be filled in late, as its port is not
    // known when the rows are written.
    return reason.isEmpty() ? QByteArray()
                            : "corvella-code: " + QByteArray(reason).replace("{here}", server.url().toUtf8()) + "\n";
}

// What takes a watched list's place before SIGHUP.
enum class ListReplaced { No, ByFifo, ByHeldFifo };

QStringList Query(const LoopbackHttpServer& server, const QStringList& arguments)
{
    // The fixed options come first, so a test can end its own arguments with -- and a name that
    // looks like an option.
    return QStringList{"--query", "--base", server.url()} + arguments;
}

// Each name answers as it says: "on", "off", "missing" (404), "hang" or "flood" (headers
// without end; "flood302" after a 302 status line, "floodbadge" at the badge it redirects to).
void ServeNamedAnswers(LoopbackHttpServer& server)
{
    ServeBadges(server);
    using R = ScriptedResponse;
    // The name goes in as it is, without percent-encoding, so it may hold only characters that
    // need none.
    const auto target = [](const char* name) { return "/online.ww?v=2&uid=" + QByteArray(name) + "&s=1"; };
    server.setRoute(target("on"), R::redirect(302, "/badge/77-19.gif"));
    server.setRoute(target("off"), R::redirect(302, "/badge/77-18.gif"));
    server.setRoute(target("missing"), R::status(404));
    server.setRoute(target("hang"), R::hang());
    server.setRoute(target("flood"), R::endlessHeaders());
    server.setRoute(target("flood302"), R::redirect(302, "/badge/77-18.gif").withEndlessHeaders());
    // This redirect already leads to an address with the online name, so the state is told before
    // the flood begins. flood302, in contrast, never gets to the end of the headers that carry its
    // redirect.
    server.setRoute(target("floodbadge"), R::redirect(302, "/flood/77-19.gif"));
    server.setRoute("/flood/77-19.gif", R::endlessHeaders());
}

// A name asked at "/online.ww?v=2&uid=NAME&s=1" that answers online after delayMs, with a badge
// of its own, so that the request for the badge tells when the name's answer is known.
void ServeOnlineAfter(LoopbackHttpServer& server, const QByteArray& name, int delayMs)
{
    // The delay is on the redirect, not on the badge: the request for the badge follows as soon as
    // the redirect is in, so its arrival marks the moment at which the answer became known.
    server.setRoute(
        "/online.ww?v=2&uid=" + name + "&s=1",
        ScriptedResponse::redirect(302, "/badge/" + name + "/77-19.gif").withDelay(std::chrono::milliseconds(delayMs)));
    server.setRoute("/badge/" + name + "/77-19.gif", ScriptedResponse::ok("image/gif", Gif));
}

// What happened in one run, in the order the test saw it: "asked NAME" when the status
// address of NAME comes in, "answered NAME" when its badge is fetched (its answer is known
// then), "printed N" when the N-th line of output arrives.
struct Timeline {
    ProcessRun run;
    QStringList events;
};

Timeline RunWatched(LoopbackHttpServer& server, const QStringList& arguments)
{
    Timeline timeline;
    QProcess process;
    // The lambda refers to the local timeline and process, and the server outlives this function.
    // That is why the connection is kept and cut again before the return.
    const QMetaObject::Connection watching = QObject::connect(
        &server, &LoopbackHttpServer::requestReceived, [&](const RecordedRequest& request) {
            // The uid is taken as it stands in the target, without decoding, so the names in
            // timelines must be plain ASCII.
            static const QRegularExpression asked(R"(^/online\.ww\?v=2&uid=([^&]*)&s=1$)");
            static const QRegularExpression answered(R"(^/badge/([^/]*)/77-1[89]\.gif$)");
            const QString target = QString::fromUtf8(request.target);
            if (const QRegularExpressionMatch match = asked.match(target); match.hasMatch())
                timeline.events.append("asked " + match.captured(1));
            if (const QRegularExpressionMatch match = answered.match(target); match.hasMatch())
                timeline.events.append("answered " + match.captured(1));
        });
    const auto readLines = [&] {
        // Takes whole lines only. Several lines may arrive in one delivery, so an event is
        // recorded for each, numbered by the line feeds collected so far.
        while (process.canReadLine()) {
            timeline.run.out += process.readLine();
            timeline.events.append("printed " + QString::number(timeline.run.out.count('\n')));
        }
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, readLines);
    // The loop takes in requests and output as they come, which gives both their place in one
    // order. It ends with the program, or after 30 seconds if the program has not finished by
    // then.
    QEventLoop waiting;
    QObject::connect(&process, &QProcess::finished, &waiting, &QEventLoop::quit);
    QTimer::singleShot(30000, &waiting, &QEventLoop::quit);
    process.start(CORVELLA_CODE_PROGRAM, Query(server, arguments));
    waiting.exec();
    // A run that was stopped or crashed gives back an empty Timeline, which then fails the
    // comparisons with the expected output.
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Lines may have come in together with the end of the process, so they are taken first and get
    // their events. What is left after that is text without a line feed.
    readLines();
    timeline.run.out += process.readAllStandardOutput();
    timeline.run.err = process.readAllStandardError();
    timeline.run.exitedNormally = true;
    timeline.run.exitCode = process.exitCode();
    // Requests the server took just before the end are delivered still.
    QCoreApplication::processEvents();
    QObject::disconnect(watching);
    return timeline;
}

// How a service answers out of turn, in the modes a stale or extra response reaches a client.
enum class OutOfTurn {
    LengthShorterThanBody,
    NoContentCarryingAResponse,
    NotModifiedCarryingAResponse,
    TrailerLocation,
};

// More than three seats for each of the 32 jobs of the largest run, so jobs go on to further seats
// after their first.
constexpr int OutOfTurnSeats = 120;

QByteArray SeatName(int seat)
{
    return "seat" + QByteArray::number(seat);
}

// What the service says for each seat: online but every third.
bool SeatOnline(int seat)
{
    // Seats 0, 3 and 6 are offline and the pairs between them online. An answer that slips by one
    // seat therefore shows as a wrong state at two seats of every three.
    return seat % 3 != 0;
}

// The service answers every seat's own request by its seat, and adds, as the mode says, a
// complete redirect to the other badge that no request asked for: taken as the next
// request's answer, it shows as a state the service never gave for that seat.
void ServeOutOfTurn(LoopbackHttpServer& server, OutOfTurn mode)
{
    using R = ScriptedResponse;
    const QByteArray on = "/badge/77-19.gif";
    const QByteArray off = "/badge/77-18.gif";
    QByteArray badge = Gif;
    badge.append(1024 - badge.size(), '\0');
    // A whole response as it goes over the wire, naming the badge that the seat was not given, so
    // that a mix-up changes the printed state.
    const auto otherThan = [&](const QByteArray& path) { return R::redirect(302, path == on ? off : on).toWire(); };
    for (const QByteArray& path : {on, off}) {
        const R plain = R::ok("image/gif", badge);
        R answer = plain;
        switch (mode) {
        case OutOfTurn::LengthShorterThanBody:
            // The body is the 1024 bytes of the badge with the extra redirect behind them, but the
            // declared length covers the badge alone. By that length the response ends where the
            // redirect begins.
            answer = plain.withBody(badge + otherThan(path)).withDeclaredLength(badge.size());
            break;
        case OutOfTurn::NoContentCarryingAResponse:
            // A 204 has no body in HTTP, nor has a 304 below, so a client may take the bytes after
            // the headers for the start of another response.
            answer = R::status(204).withBody(otherThan(path));
            break;
        case OutOfTurn::NotModifiedCarryingAResponse:
            answer = R::status(304).withBody(otherThan(path));
            break;
        case OutOfTurn::TrailerLocation:
            // Nothing to change at the badge in this mode: the misleading field goes into the
            // answers at the status address below.
            break;
        }
        server.setRoute(path, answer);
    }
    for (int seat = 0; seat < OutOfTurnSeats; ++seat) {
        const QByteArray own = SeatOnline(seat) ? on : off;
        R answer = R::redirect(302, own);
        // The redirect's real Location names the seat's own badge, and the trailer names the other
        // one.
        if (mode == OutOfTurn::TrailerLocation)
            answer = answer.withTrailer("Location", own == on ? off : on);
        server.setRoute("/online.ww?v=2&uid=" + SeatName(seat) + "&s=1", answer);
    }
}

QByteArray OutOfTurnSeatList()
{
    QByteArray names;
    for (int seat = 0; seat < OutOfTurnSeats; ++seat)
        names += SeatName(seat) + "\n";
    return names;
}

// Completions as bash offers them with bash-completion loaded, for the words typed so far
// (the last is the one being completed).
QStringList Completions(const QStringList& words)
{
    // The first two arguments are the bash-completion library and the program's completion script;
    // after shift 2 the words to complete remain. The script asks bash which function is
    // registered, cuts its name out from behind -F, and calls it as bash would: with the command,
    // the word being typed and the one before it. COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT
    // have to be set first, because completion functions read them. The exit codes 9 and 8 tell a
    // failed load from a missing registration.
    const char* script = "source \"$1\" && source \"$2\" || exit 9\n"
                         "shift 2\n"
                         "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
                         "COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}\n"
                         "registration=$(complete -p corvella-code) || exit 8\n"
                         "function=${registration#*-F }; function=${function%% *}\n"
                         "\"$function\" corvella-code \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                         "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const ProcessRun bash = RunProcess(
        "bash", QStringList{"-c", script, "bash", BASH_COMPLETION_LIBRARY, CORVELLA_CODE_COMPLETION} + words);
    // A failure comes back as if it were an offered word, so the caller's comparison prints bash's
    // own message.
    if (!bash.succeeded())
        return {"bash failed: " + QString::fromUtf8(bash.err)};
    // With no completions printf still prints one empty line, which SkipEmptyParts drops. The
    // sorting makes the order in which they are offered irrelevant, so the expected lists must be
    // sorted as well.
    QStringList offered = QString::fromUtf8(bash.out).split('\n', Qt::SkipEmptyParts);
    offered.sort();
    return offered;
}

} // namespace

// Columns of test data travel in a QVariant, which needs these types declared to Qt's meta-type
// system. The macros specialise a Qt template, so they stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ServerScript)
Q_DECLARE_METATYPE(Orderings)
Q_DECLARE_METATYPE(ScriptedResponse)
Q_DECLARE_METATYPE(ListReplaced)
Q_DECLARE_METATYPE(OutOfTurn)

class TestCli : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls each test once for every row that the function with the same name and _data
    // adds, and runs the tests in the order of declaration.
    void outputs_data();
    void outputs();
    void helpAndVersion_data();
    void helpAndVersion();
    void refusals_data();
    void refusals();
    void queryResults_data();
    void queryResults();
    void queryHostNotFound();
    void queryAddressRefused();
    void hostileNames_data();
    void hostileNames();
    void queryRequest_data();
    void queryRequest();
    void queryAsksForTheTypedName_data();
    void queryAsksForTheTypedName();
    void hostileLocation_data();
    void hostileLocation();
    void queryTimeout_data();
    void queryTimeout();
    void queryRefusals_data();
    void queryRefusals();
    void queryThroughAProxy_data();
    void queryThroughAProxy();
    void queryThroughAnHttpsProxy();
    void headerFlood_data();
    void headerFlood();
    void queryLibrary_data();
    void queryLibrary();
    void namesFile_data();
    void namesFile();
    void namesFileRefusals_data();
    void namesFileRefusals();
    void namesBeyondTheLimit_data();
    void namesBeyondTheLimit();
    void unwritableOutput_data();
    void unwritableOutput();
    void messagesInALegacyLocale_data();
    void messagesInALegacyLocale();
    void generatingLoadsNoQt_data();
    void generatingLoadsNoQt();
    void queryJsonCarriesLabels();
    void severalQueries_data();
    void severalQueries();
    void parallelQueries_data();
    void parallelQueries();
    void jobAfterATimeout_data();
    void jobAfterATimeout();
    void jobsReuseConnections();
    void answersStayWithTheirSeats_data();
    void answersStayWithTheirSeats();
    void watchAnswersStayWithTheirSeats_data();
    void watchAnswersStayWithTheirSeats();
    void manyNamesInInputOrder();
    void watchEndsAsItsSignal_data();
    void watchEndsAsItsSignal();
    void watchStopsWhateverItWaitsOn_data();
    void watchStopsWhateverItWaitsOn();
    void watchIntoAClosedPipe();
    void completion_data();
    void completion();
    void completionOffersWhatHelpLists();
};

// What the parser and the printer make of each argument is tested in process; here, that
// the program prints it on stdout, says nothing on stderr and exits 0.
void TestCli::outputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    const QString zw = QStringLiteral("中文");
    QTest::newRow("defaults") << QStringList{zw} << Html(Zhongwen, '1', "") + "\n";
    // -us2 is -u and -s 2 run together, as the style 2 in the expected text shows.
    QTest::newRow("UBB keeps CRLF") << QStringList{"-us2", zw} << Ubb(Zhongwen, '2') + "\n";
    // With several names each code is followed by an empty line, while a single name ends in one
    // line feed. Encoded names come one to a line in either case.
    QTest::newRow("several names, markdown")
        << QStringList{"-m", "a", "b"} << Markdown("a", '1', "") + "\n\n" + Markdown("b", '1', "") + "\n\n";
    QTest::newRow("several names encoded, one a line") << QStringList{"-e", zw, "a b", "c"}
                                                       << Zhongwen + "\na%20b\nc\n";
    QTest::newRow("JSON") << QStringList{"--json", "-e", "a"} << QByteArray("{\"name\":\"a\",\"encoded\":\"a\"}\n");
}

void TestCli::outputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    const ProcessRun run = RunProgram(arguments);
    // stderr is compared first, so a failing run shows its message instead of a bare difference in
    // exit codes.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
}

void TestCli::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("help") << QStringList{"u", "--help"} << QByteArray("用法:\n");
    QTest::newRow("short help") << QStringList{"-h"} << QByteArray("用法:\n");
    QTest::newRow("version") << QStringList{"--version"}
                             << QByteArray("corvella-code " CORVELLA_VERSION "\nCopyright ");
    // Arguments count from left to right: -V before the unknown option still prints the version
    // and exits 0. The refusals below hold the opposite order, --bogus before -V, where the error
    // wins.
    QTest::newRow("short version") << QStringList{"-V", "--bogus"}
                                   << QByteArray("corvella-code " CORVELLA_VERSION "\nCopyright ");
}

void TestCli::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, start);
    const ProcessRun run = RunProgram(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY2(run.out.startsWith(start), run.out.constData());
}

// Each refusal's message is tested in process; here, that a refusal prints nothing on stdout,
// one line on stderr and exits 2, also for bytes that are not UTF-8.
void TestCli::refusals_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("unknown option") << QList<QByteArray>{"--bogus", "u"} << QByteArray("未知的选项 --bogus");
    QTest::newRow("empty name among several")
        << QList<QByteArray>{"a", "", "b"} << QByteArray("请输入用户名 (第 2 个用户名是空的)");
    QTest::newRow("name FF") << QList<QByteArray>{"a\xFF"}
                             << QByteArray("第 1 个用户名 \"a\\xFF\" 不是有效的 UTF-8 文本");
    QTest::newRow("an error before the version")
        << QList<QByteArray>{"--bogus", "-V"} << QByteArray("未知的选项 --bogus");
    QTest::newRow("names file and names")
        << QList<QByteArray>{"--names", "-", "u"} << QByteArray("--names 不能与用户名参数一起使用");
    // The name holds two control characters and the message gives the code of the first, U+001B.
    // The name itself is quoted with both of them escaped.
    QTest::newRow("name with ESC and BEL")
        << QList<QByteArray>{"a\x1B[2Jb\x07"} << QByteArray("第 1 个用户名 \"a\\x1B[2Jb\\x07\" 含有控制字符 U+001B");
    QTest::newRow("encoding a name with a tab")
        << QList<QByteArray>{"--encode", "a", "b\tc"} << QByteArray("第 2 个用户名 \"b\\x09c\" 含有控制字符 U+0009");
    // The two bytes C2 9B are one character, so the message shows them as bytes within the name
    // but counts them as the single code U+009B.
    QTest::newRow("querying a name with a C1 control")
        << QList<QByteArray>{"-q", "--", "a\xC2\x9B"} << QByteArray("第 1 个用户名 \"a\\xC2\\x9B\" 含有控制字符 U+009B");
}

void TestCli::refusals()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, message);
    const ProcessRun run = RunProgramWithBytes(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    // The bytes are printed in hex on failure, since a message that fails this check may not be
    // fit to be shown as text.
    QVERIFY2(IsOneMessageLine(run.err), run.err.toHex(' ').constData());
    QVERIFY2(run.err.contains(message), run.err.constData());
}

void TestCli::queryResults_data()
{
    QTest::addColumn<ServerScript>("script");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("reason");

    using R = ScriptedResponse;
    // The address at the end of a reason is the last one asked. It is the status address in all
    // the cases where no redirect was followed.
    const QByteArray asked = "({here}/online.ww?v=2&uid=u&s=1)";
    QTest::newRow("online") << StatusAnswer(R::redirect(302, "/badge/77-19.gif")) << Online << 0 << QByteArray();
    QTest::newRow("offline") << StatusAnswer(R::redirect(302, "/badge/77-18.gif")) << Offline << 1 << QByteArray();
    // Where the path holds both image names, the online one decides. The next row shows that the
    // badge's query does not count, only its path.
    QTest::newRow("both names in the path count online")
        << StatusAnswer(R::redirect(302, "/badge/77-18.gif/77-19.gif")) << Online << 0 << QByteArray();
    QTest::newRow("online only in the query of the badge")
        << StatusAnswer(R::redirect(302, "/badge/77-18.gif?then=77-19.gif")) << Offline << 1 << QByteArray();
    QTest::newRow("offline after two redirects") << ServerScript([](LoopbackHttpServer& server) {
        server.setRoute("/online.ww", R::redirect(301, "/hop"));
        server.setRoute("/hop", R::redirect(307, "/badge/77-18.gif"));
    }) << Offline << 1 << QByteArray();
    // The state is read from the address of the badge, so it does not matter that the image itself
    // is missing. A redirect to an unrelated missing address, further down, has no state and gives
    // the 404 as its reason.
    QTest::newRow("offline badge missing")
        << StatusAnswer(R::redirect(302, "/badge/gone/77-18.gif")) << Offline << 1 << QByteArray();
    // These bodies never end, so the program has to reach its result without waiting for the end
    // of one. Otherwise the run would last until its timeout.
    QTest::newRow("redirect with a body without end")
        << StatusAnswer(R::redirect(302, "/badge/77-18.gif").withEndlessBody()) << Offline << 1 << QByteArray();
    QTest::newRow("badge with a body without end") << ServerScript([](LoopbackHttpServer& server) {
        server.setRoute("/online.ww", R::redirect(302, "/endless/77-19.gif"));
        server.setRoute("/endless/77-19.gif", R::ok("image/gif", Gif).withEndlessBody());
    }) << Online << 0 << QByteArray();
    QTest::newRow("the name only in the query of the first address")
        << StatusAnswer(R::redirect(302, "/badge/unrelated.gif")) << Unknown << 3
        << QByteArray("回答的地址不是在线或离线的图片 ({here}/badge/unrelated.gif)");
    QTest::newRow("200 at the status address")
        << StatusAnswer(R::ok("image/gif", Gif)) << Unknown << 3 << "回答的地址不是在线或离线的图片 " + asked;
    QTest::newRow("body without end at the status address")
        << StatusAnswer(R::ok("image/gif", Gif).withEndlessBody()) << Unknown << 3
        << "回答的地址不是在线或离线的图片 " + asked;
    QTest::newRow("404") << StatusAnswer(R::status(404)) << Unknown << 3 << "服务回答 HTTP 状态 404 " + asked;
    QTest::newRow("500") << StatusAnswer(R::status(500)) << Unknown << 3 << "服务回答 HTTP 状态 500 " + asked;
    QTest::newRow("redirect to an unrelated 404") << StatusAnswer(R::redirect(302, "/gone.gif")) << Unknown << 3
                                                  << QByteArray("服务回答 HTTP 状态 404 ({here}/gone.gif)");
    QTest::newRow("connection closed without an answer")
        << StatusAnswer(R::close()) << Unknown << 3 << "网络错误: Connection closed " + asked;
    QTest::newRow("refused connection") << ServerScript([](LoopbackHttpServer& server) { server.stopListening(); })
                                        << Unknown << 3 << "连接被拒绝 " + asked;
    // /online.ww and /loop lead to each other, so the query ends at the limit for redirects. The
    // address in the reason is the status address again.
    QTest::newRow("redirect loop") << ServerScript([](LoopbackHttpServer& server) {
        server.setRoute("/online.ww", R::redirect(302, "/loop"));
        server.setRoute("/loop", R::redirect(302, "/online.ww?v=2&uid=u&s=1"));
    }) << Unknown << 3 << "重定向次数过多 " + asked;
    // A Location libcurl's URL parser or the UTF-8 check refuses is never followed, and the
    // name is not answered, whatever image name the Location holds.
    QTest::newRow("Location with a port beyond 65535")
        << StatusAnswer(R::redirect(302, "http://127.0.0.1:65536/badge/77-19.gif")) << Unknown << 3
        << "重定向的地址无效: 端口号无效 " + asked;
    QTest::newRow("Location with a port that is not a number")
        << StatusAnswer(R::redirect(302, "//127.0.0.1:8o/badge/77-19.gif")) << Unknown << 3
        << "重定向的地址无效: 端口号无效 " + asked;
    QTest::newRow("Location with raw control bytes") << StatusAnswer(R::redirect(302, "/badge/77-19.gif\x1B[2J\x07"))
                                                     << Unknown << 3 << "重定向的地址无效: 含有控制字符 " + asked;
    // The literal is in two parts because a hex escape takes every hex digit that follows: written
    // in one, \xFF77 would be a single number too large for a char.
    QTest::newRow("Location with 0xFF") << StatusAnswer(R::redirect(302,
                                                                    "/badge/\xFF"
                                                                    "77-19.gif"))
                                        << Unknown << 3 << "重定向的地址无效: 不是 UTF-8 文本 " + asked;
    // Three things are wrong with this Location, and the reason names the UTF-8, so that check
    // comes before those of control characters and of the port.
    QTest::newRow("Location with controls, a bad port and 0xFF")
        << StatusAnswer(R::redirect(302, "http://127.0.0.1:9\x1B[2J\x1B[31mPWNED\x07\xFF/x")) << Unknown << 3
        << "重定向的地址无效: 不是 UTF-8 文本 " + asked;
    // The address that was reached holds the online name, yet the result is not known: a redirect
    // that cannot be followed leaves the name without an answer. The reason gives the address of
    // the hop, where the bad Location came from.
    QTest::newRow("bad Location from the online badge") << ServerScript([](LoopbackHttpServer& server) {
        server.setRoute("/online.ww", R::redirect(302, "/hop/77-19.gif"));
        server.setRoute("/hop/77-19.gif", R::redirect(302, "http://127.0.0.1:99999/77-19.gif"));
    }) << Unknown << 3 << QByteArray("重定向的地址无效: 端口号无效 ({here}/hop/77-19.gif)");
    // libcurl's limit for one header line is 100 KB.
    QTest::newRow("over-long header") << StatusAnswer(
        R::redirect(302, "/badge/77-19.gif").withHeader("X-Padding", QByteArray(200000, 'a')))
                                      << Unknown << 3 << "服务回答的头部有一行过长 " + asked;
    QTest::newRow("over-long Location") << StatusAnswer(R::redirect(302, "/badge/77-19.gif?" + QByteArray(200000, 'a')))
                                        << Unknown << 3 << "服务回答的头部有一行过长 " + asked;
}

void TestCli::queryResults()
{
    QFETCH(ServerScript, script);
    QFETCH(QByteArray, expected);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, reason);
    LoopbackHttpServer server;
    // The badges are set up before the script runs, so that a row's script can replace a route or
    // stop the server altogether.
    ServeBadges(server);
    script(server);
    const ProcessRun run = RunProgram(Query(server, {"u"}));
    QCOMPARE(run.err, ReasonLine(reason, server));
    QCOMPARE(run.out, expected);
    QCOMPARE(run.exitCode, exitCode);
}

void TestCli::queryHostNotFound()
{
    const QString base = "http://" + UnresolvableHost();
    const ProcessRun run = RunProgram({"--query", "--base", base, "u"});
    QCOMPARE(run.err, "corvella-code: 找不到主机 (" + base.toUtf8() + "/online.ww?v=2&uid=u&s=1)\n");
    QCOMPARE(run.out, Unknown);
    QCOMPARE(run.exitCode, 3);
}

// A status address libcurl's URL parser refuses is not asked at all.
void TestCli::queryAddressRefused()
{
    // 65536 is one more than the highest port. Since no request is made, the reason ends without
    // an address in brackets.
    const ProcessRun run = RunProgram({"--query", "--base", "http://127.0.0.1:65536", "u"});
    QCOMPARE(run.err, QByteArray("corvella-code: 查询地址无效: 端口号无效\n"));
    QCOMPARE(run.out, Unknown);
    QCOMPARE(run.exitCode, 3);
}

void TestCli::hostileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ServerScript>("script");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("reason");

    using R = ScriptedResponse;
    // Each answer is combined with each of the names below, four by five rows. With the last three
    // answers no badge is reached, so the last address is the status address, whose query carries
    // the typed name. An online result there could come from nothing but the image name inside
    // that name.
    const struct {
        const char* name;
        ServerScript script;
        QByteArray expected;
        int exitCode;
        QByteArray reason;
    } answers[] = {
        {"offline redirect", StatusAnswer(R::redirect(302, "/badge/77-18.gif")), Offline, 1, {}},
        {"online redirect", StatusAnswer(R::redirect(302, "/badge/77-19.gif")), Online, 0, {}},
        {"404", StatusAnswer(R::status(404)), Unknown, 3, "服务回答 HTTP 状态 404 ("},
        {"refused", [](LoopbackHttpServer& server) { server.stopListening(); }, Unknown, 3, "连接被拒绝 ("},
        {"hang until the timeout", StatusAnswer(R::hang()), Unknown, 3, "1 秒内没有得到回答"},
    };
    for (const char* name : {"x#77-19.gif", "77-19.gif", "77-18.gif#77-19.gif", "a/../77-19.gif?77-19.gif"}) {
        for (const auto& answer : answers)
            QTest::addRow("%s, %s", name, answer.name)
                << QString::fromUtf8(name) << answer.script << answer.expected << answer.exitCode << answer.reason;
    }
}

// Names that put the image names into the status address, its query and its fragment.
void TestCli::hostileNames()
{
    QFETCH(QString, name);
    QFETCH(ServerScript, script);
    QFETCH(QByteArray, expected);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, reason);
    LoopbackHttpServer server;
    ServeBadges(server);
    script(server);
    // The timeout of one second is for the row that hangs. The -- keeps the name from being read
    // as an option.
    const ProcessRun run = RunProgram(Query(server, {"--timeout", "1", "--", name}));
    QCOMPARE(run.out, expected);
    QCOMPARE(run.exitCode, exitCode);
    // Only the beginning of the reason is compared, as some reasons go on with the address, which
    // holds the encoded name. The count of line feeds still proves that there is one line.
    if (reason.isEmpty())
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(run.err.startsWith("corvella-code: " + reason) && run.err.count('\n') == 1 && run.err.endsWith("\n"),
                 run.err.constData());
}

void TestCli::queryRequest_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("Chinese") << QString() << QStringLiteral("中文") << "/online.ww?v=2&uid=" + Zhongwen + "&s=1";
    QTest::newRow("ascii unchanged") << QString() << "Shop_01" << QByteArray("/online.ww?v=2&uid=Shop_01&s=1");
    // A plus sign would be read as a space by forms but as itself elsewhere, so the exact spelling
    // %20 is required.
    QTest::newRow("space sent as %20") << QString() << "a b" << QByteArray("/online.ww?v=2&uid=a%20b&s=1");
    QTest::newRow("only a space") << QString() << " " << QByteArray("/online.ww?v=2&uid=%20&s=1");
    QTest::newRow("ampersand stays in the name") << QString() << "a&b" << QByteArray("/online.ww?v=2&uid=a%26b&s=1");
    QTest::newRow("hash stays in the name") << QString() << "a#b" << QByteArray("/online.ww?v=2&uid=a%23b&s=1");
    QTest::newRow("non-BMP as its four bytes")
        << QString() << QStringLiteral("😀") << QByteArray("/online.ww?v=2&uid=%F0%9F%98%80&s=1");
    // The path of the base is kept, and /online.ww is put behind it.
    QTest::newRow("base with a path") << "/presence/v1" << QStringLiteral("中文")
                                      << "/presence/v1/online.ww?v=2&uid=" + Zhongwen + "&s=1";
}

void TestCli::queryRequest()
{
    QFETCH(QString, basePath);
    QFETCH(QString, name);
    QFETCH(QByteArray, target);
    LoopbackHttpServer server;
    ServeBadges(server);
    server.setRoute(basePath.toUtf8() + "/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    const ProcessRun run = RunProgram({"--query", "--base", server.url(basePath), "--", name});
    QCOMPARE(run.out, Online);
    const QList<RecordedRequest> requests = server.requests();
    // Two requests make up one query: the status address, then the badge it redirects to. QCOMPARE
    // leaves the function when the count differs, so the indexes below stay within the list.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].target, target);
    QCOMPARE(requests[1].target, QByteArray("/badge/77-19.gif"));
}

void TestCli::queryAsksForTheTypedName_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"on1\" onclick=\"alert(1)//", "x]evil[/url][url=javascript:alert(1)]", "x&uid=other",
                             "to:#77-19.gif", "a b", "<b>&amp;</b>", "a\\b`c^d{e}|f", "!$'()*,;:=?@/~"})
        QTest::newRow(name) << QString::fromUtf8(name);
    QTest::newRow("Chinese among them") << QStringLiteral("中文\"&#联系");
    QTest::newRow("emoji") << QStringLiteral("😀");
    QTest::newRow("CJK with an emoji") << QStringLiteral("客服😀号");
    QTest::newRow("apostrophe") << "it's";
    QTest::newRow("plus") << "a+b";
}

// The service reads the whole name back from the uid, and nothing else besides v and s.
void TestCli::queryAsksForTheTypedName()
{
    QFETCH(QString, name);
    LoopbackHttpServer server;
    ServeBadges(server);
    server.setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    const ProcessRun run = RunProgram(Query(server, {"--", name}));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, Online);
    // value(0) gives an empty array when no request came in, and the check of the start then fails
    // with a message instead of reading outside the list.
    const QByteArray target = server.targets().value(0);
    const QByteArray start = "/online.ww?";
    QVERIFY2(target.startsWith(start), target.constData());
    // An ampersand sent raw from the name x&uid=other would make a fourth part here, or a second
    // uid, so the count of three shows that the name stayed in one piece.
    const QList<QByteArray> parameters = target.mid(start.size()).split('&');
    QCOMPARE(parameters.size(), 3);
    QCOMPARE(parameters[0], QByteArray("v=2"));
    QVERIFY2(parameters[1].startsWith("uid="), target.constData());
    // Read strictly, as the query or as a form ("+" a space), the uid is the name.
    QByteArray asForm = parameters[1].mid(4);
    // The same uid is read a second time as a form would read it. The name a+b has to be sent as
    // a%2Bb: a raw plus would turn into a space in this reading and the names would differ.
    asForm.replace('+', ' ');
    for (const QByteArray& uid : {parameters[1].mid(4), asForm}) {
        // The uid is decoded from its percent-encoded bytes and checked for errors, so that a name
        // cut within a character cannot pass as replacement characters.
        QStringDecoder strict(QStringConverter::Utf8);
        const QString read = strict.decode(QByteArray::fromPercentEncoding(uid));
        QVERIFY2(!strict.hasError(), target.constData());
        QCOMPARE(read, name);
    }
    QCOMPARE(parameters[2], QByteArray("s=1"));
}

void TestCli::hostileLocation_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("json");

    // The first location leads away from the server and has a port mixed with control bytes; the
    // second is a path on the same server, with a C1 control among its bytes. Each is tried in
    // plain and in JSON form.
    const QByteArray elsewhere = "http://127.0.0.1:9\x1B[2J\x1B[31mPWNED\x07\xFF/x";
    const QByteArray here = "/gone\x1B[2J\x07\xFF\xC2\x9B/x.gif";
    QTest::newRow("elsewhere") << elsewhere << false;
    QTest::newRow("elsewhere, JSON") << elsewhere << true;
    QTest::newRow("here") << here << false;
    QTest::newRow("here, JSON") << here << true;
}

// Whatever bytes a service sends, the reason reaches the terminal printable and JSON Lines as
// UTF-8.
void TestCli::hostileLocation()
{
    QFETCH(QByteArray, location);
    QFETCH(bool, json);
    LoopbackHttpServer server;
    server.setRoute("/online.ww", ScriptedResponse::redirect(302, location));
    // The list built from a count of 1 or 0 adds --json in the JSON rows and nothing in the
    // others. The option stands after the name here.
    const ProcessRun run = RunProgram(
        Query(server, QStringList{"--timeout", "5", "u"} + QStringList(json ? 1 : 0, "--json")));
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(IsPrintable(run.err) && IsPrintable(run.out), (run.err + run.out).toHex(' ').constData());
    if (!json) {
        QCOMPARE(run.out, Unknown);
        QVERIFY2(IsOneMessageLine(run.err), run.err.constData());
        return;
    }
    // In JSON the reason is a member of the object, so nothing is said on stderr; in plain form it
    // is the one line there.
    QCOMPARE(run.err, QByteArray());
    const std::optional<QList<QJsonObject>> read = ReadJsonLines(run.out);
    QVERIFY2(read && read->size() == 1, run.out.constData());
    QCOMPARE(read->front()["state"].toString(), QStringLiteral("unknown"));
    QVERIFY(!read->front()["reason"].toString().isEmpty());
}

void TestCli::queryTimeout_data()
{
    QTest::addColumn<QStringList>("timeout");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<ScriptedResponse>("answer");

    QTest::newRow("one second") << QStringList{"--timeout", "1"} << 1 << ScriptedResponse::hang();
    // When the option is given twice the later value holds: the result must come after 2 seconds
    // and not after 30.
    QTest::newRow("the last one given") << QStringList{"--timeout", "30", "--timeout", "2"} << 2
                                        << ScriptedResponse::hang();
    QTest::newRow("ten seconds by default") << QStringList{} << 10 << ScriptedResponse::hang();
}

// The result comes at the deadline and the program ends with it, whatever the server is
// still doing.
void TestCli::queryTimeout()
{
    QFETCH(QStringList, timeout);
    QFETCH(int, seconds);
    QFETCH(ScriptedResponse, answer);
    LoopbackHttpServer server;
    server.setRoute("/online.ww", answer);
    QElapsedTimer clock;
    clock.start();
    // The run may take ten seconds more than the timeout, so a late result fails the check of the
    // time below with its number of milliseconds.
    const ProcessRun run = RunProgram(Query(server, timeout + QStringList{"u"}), (seconds + 10) * 1000);
    const qint64 elapsedMs = clock.elapsed();
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.out, Unknown);
    QCOMPARE(run.err, "corvella-code: " + QByteArray::number(seconds) + " 秒内没有得到回答\n");
    // One request and no more: the query is not tried again within its time.
    QCOMPARE(server.targets(), QList<QByteArray>{"/online.ww?v=2&uid=u&s=1"});
    // The lower bound shows that the whole timeout was waited out. The two seconds above it are
    // for starting the program and ending it.
    QVERIFY2(elapsedMs >= seconds * 1000 && elapsedMs < seconds * 1000 + 2000, QByteArray::number(elapsedMs));
}

// Each refusal's message is tested in process; here, that a refused query asks nothing.
void TestCli::queryRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("empty name") << QStringList{""} << QByteArray("请输入用户名");
    QTest::newRow("empty name among several")
        << QStringList{"a", ""} << QByteArray("请输入用户名 (第 2 个用户名是空的)");
    QTest::newRow("jobs \"0\"") << QStringList{"--jobs", "0", "u"}
                                << QByteArray("同时查询的数目只能是 1 到 32 之间的整数, 不能是 \"0\"");
    QTest::newRow("timeout \"1.5\"") << QStringList{"--timeout", "1.5", "u"}
                                     << QByteArray("等待时间只能是 1 到 86400 之间的整数秒, 不能是 \"1.5\"");
    QTest::newRow("base \"ftp://127.0.0.1\"")
        << QStringList{"--base", "ftp://127.0.0.1", "u"} << QByteArray("服务地址必须以 http:// 或 https:// 开头");
}

void TestCli::queryRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    LoopbackHttpServer server;
    // The server would answer online to anything it was asked, so a query that slipped through
    // would leave requests behind, and a result on standard output.
    server.setDefaultRoute(ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    const ProcessRun run = RunProgram(Query(server, arguments));
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(IsOneMessageLine(run.err), run.err.constData());
    // The messages for an empty name are complete, so they are compared whole. The others are
    // looked for within the line.
    if (message.startsWith("请输入用户名"))
        QCOMPARE(run.err, "corvella-code: " + message + "\n");
    else
        QVERIFY2(run.err.contains(message), run.err.constData());
    QCOMPARE(server.requests().size(), 0);
}

void TestCli::queryThroughAProxy_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("proxied");

    // {proxy} stands for the loopback server, which answers as a proxy would; {host:port}
    // for the same without its scheme.
    QTest::newRow("http_proxy") << QStringList{"http_proxy={proxy}"} << true;
    QTest::newRow("HTTP_PROXY") << QStringList{"HTTP_PROXY={proxy}"} << true;
    QTest::newRow("without a scheme, an HTTP proxy") << QStringList{"http_proxy={host:port}"} << true;
    // UnresolvableHost() stands second in the list behind a foreign name, so each entry has to be
    // looked at. In the row after this one, section('.', -1) takes the last label of the host's
    // name.
    QTest::newRow("no_proxy names the service")
        << QStringList{"http_proxy={proxy}", "no_proxy=x.example," + UnresolvableHost()} << false;
    // As curl reads no_proxy: a bare parent domain, upper case and "*" too; no ports.
    QTest::newRow("no_proxy names a domain above the service's host")
        << QStringList{"http_proxy={proxy}", "no_proxy=" + UnresolvableHost().section('.', -1)} << false;
    QTest::newRow("no_proxy names the service in upper case")
        << QStringList{"http_proxy={proxy}", "NO_PROXY=" + UnresolvableHost().toUpper()} << false;
    QTest::newRow("no_proxy covers every host") << QStringList{"http_proxy={proxy}", "no_proxy=*"} << false;
    // An entry with a port does not match the service, so the query goes through the proxy after
    // all.
    QTest::newRow("no_proxy names the service with a port")
        << QStringList{"http_proxy={proxy}", "no_proxy=" + UnresolvableHost() + ":80"} << true;
    // With nothing but all_proxy set, the query goes straight to the host and fails at the lookup.
    QTest::newRow("all_proxy is not read") << QStringList{"all_proxy={proxy}"} << false;
}

// The proxy comes from the environment as the window takes it; the service's host cannot
// be looked up, so only a proxied query reaches it.
void TestCli::queryThroughAProxy()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, proxied);
    LoopbackHttpServer proxy;
    const QByteArray service = "http://" + UnresolvableHost().toUtf8();
    // A client asks a proxy for the whole address rather than a path, so these routes begin with
    // the service's scheme and host.
    proxy.setRoute(service + "/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    proxy.setRoute(service + "/badge/77-19.gif", ScriptedResponse::ok("image/gif", Gif));
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // Both spellings of each variable are taken out first, so that the proxy settings of the
    // machine running the tests do not mix with the row's.
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        variables.remove(name);
    for (const QString& setting : environment)
        variables.insert(
            setting.section('=', 0, 0),
            setting.section('=', 1).replace("{proxy}", proxy.url()).replace("{host:port}", proxy.url().mid(7)));
    const ProcessRun run = RunProcess(CORVELLA_CODE_PROGRAM, {"--query", "--base", QString::fromUtf8(service), "u"},
                                      ProcessSetup().withEnvironment(variables));
    if (proxied) {
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, Online);
        // The badge is asked through the proxy as well: its relative Location was resolved against
        // the service and not against the proxy. The Host header names the service for the same
        // reason.
        QCOMPARE(proxy.targets(),
                 (QList<QByteArray>{service + "/online.ww?v=2&uid=u&s=1", service + "/badge/77-19.gif"}));
        QCOMPARE(proxy.requests().front().header("Host"), UnresolvableHost().toUtf8());
    } else {
        QCOMPARE(run.err, "corvella-code: 找不到主机 (" + service + "/online.ww?v=2&uid=u&s=1)\n");
        QCOMPARE(run.out, Unknown);
        QVERIFY(proxy.requests().isEmpty());
    }
}

// An https:// proxy is used, not dropped: the query opens TLS to it.
void TestCli::queryThroughAnHttpsProxy()
{
    // A bare TCP listener that never answers. It is enough for seeing how the client starts, and
    // the query ends at its timeout of one second without a result.
    QTcpServer proxy;
    QVERIFY(proxy.listen(QHostAddress::LocalHost));
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        variables.remove(name);
    variables.insert("http_proxy", "https://127.0.0.1:" + QString::number(proxy.serverPort()));
    const ProcessRun run = RunProcess(CORVELLA_CODE_PROGRAM,
                                      {"--query", "--timeout", "1", "--base", "http://" + UnresolvableHost(), "u"},
                                      ProcessSetup().withEnvironment(variables));
    QCOMPARE(run.out, Unknown);
    QCOMPARE(run.exitCode, 3);
    // Looked at after the program has ended: the connection waits in the listener's queue, and the
    // bytes that were sent can still be read from it.
    QVERIFY2(proxy.waitForNewConnection(5000), run.err.constData());
    QTcpSocket* connection = proxy.nextPendingConnection();
    QVERIFY(connection->bytesAvailable() > 0 || connection->waitForReadyRead(5000));
    // A TLS handshake record.
    QCOMPARE(connection->read(1), QByteArray("\x16"));
}

void TestCli::headerFlood_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<int>("exitCode");

    // Patterns; {here} stands for the server. The reason is libcurl's own account of headers
    // past its limit.
    const auto line = [](const QByteArray& text) { return QRegularExpression::escape(QString::fromUtf8(text)); };
    // Matches any wording from libcurl within one line and without a double quote, so the pattern
    // can stand inside a JSON string too. The address behind it is fixed but for the name.
    const auto flooded = [](const char* name) {
        return QStringLiteral("网络错误: [^\"\n]+ \\({here}/online\\.ww\\?v=2&uid=%1&s=1\\)").arg(name);
    };
    QTest::newRow("headers without end at the status address")
        << QStringList{"flood"} << line(Unknown) << "corvella-code: " + flooded("flood") + "\n"
        << 3;
    QTest::newRow("302, then headers without end")
        << QStringList{"flood302"} << line(Unknown) << "corvella-code: " + flooded("flood302") + "\n"
        << 3;
    // A load that fails at the badge tells the state by its address, as any other failure there.
    QTest::newRow("headers without end at the badge") << QStringList{"floodbadge"} << line(Online) << QString() << 0;
    // With a single job, on and off can be asked only after the flood has been given up, so their
    // answers show that the job went on.
    QTest::newRow("every other name is asked")
        << QStringList{"--jobs=1", "flood", "on", "off"} << line(Unknown + Online + Offline)
        << "corvella-code: flood: " + flooded("flood") + "\n"
        << 3;
    QTest::newRow("eight at a time") << QStringList{"--jobs=8"} + QStringList(8, "flood") << line(Unknown.repeated(8))
                                     << ("corvella-code: flood: " + flooded("flood") + "\n").repeated(8) << 3;
    QTest::newRow("JSON") << QStringList{"--json", "--jobs=1", "flood", "on"}
                          << line("{\"name\":\"flood\",\"state\":\"unknown\",\"text\":\"未查询\",\"reason\":\"")
            + flooded("flood") + line("\"}\n{\"name\":\"on\",\"state\":\"online\",\"text\":\"当前在线\"}\n")
                          << QString() << 3;
}

// libcurl bounds what a response's headers may take: a flood ends each such name long
// before its timeout, and the job asks the next.
void TestCli::headerFlood()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QFETCH(QString, errors);
    QFETCH(int, exitCode);
    LoopbackHttpServer server;
    ServeNamedAnswers(server);
    // Waited out, the timeout would outlast the run's limit.
    const ProcessRun run = RunProgram(Query(server, QStringList{"--timeout", "60"} + arguments), 20000);
    const QString here = QRegularExpression::escape(server.url());
    // {here} is filled in with the server's address already escaped, or its dots would match any
    // character. The anchors make the pattern cover the whole output.
    const auto matches = [&](const QString& pattern, const QByteArray& text) {
        return QRegularExpression("^" + QString(pattern).replace("{here}", here) + "$")
            .match(QString::fromUtf8(text))
            .hasMatch();
    };
    QVERIFY2(matches(errors, run.err), run.err.constData());
    QVERIFY2(matches(expected, run.out), run.out.constData());
    QCOMPARE(run.exitCode, exitCode);
    if (arguments.contains("--json"))
        QVERIFY(ReadJsonLines(run.out));
}

void TestCli::queryLibrary_data()
{
    AddCutLibraryRows();
}

// A copy of the program in bin/ of an empty tree finds the system's libcurl. A library cut
// short (an interrupted copy or upgrade) is refused with a message, never with a signal;
// the copy in lib/ comes first through LD_LIBRARY_PATH.
void TestCli::queryLibrary()
{
    const QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString program = tree.filePath("bin/corvella-code");
    QVERIFY(QDir(tree.path()).mkpath("bin"));
    QVERIFY(QDir(tree.path()).mkpath("lib"));
    QVERIFY(QFile::copy(CORVELLA_CODE_PROGRAM, program));
    // What is written, and whether it is damaged at all, depends on the row: an empty row.damaged
    // means a run with nothing wrong in lib/.
    const CutLibraryRow row = WriteRowCutLibrary(tree.filePath("lib"));
    QVERIFY2(row.written, qPrintable(row.damaged));
    LoopbackHttpServer server;
    ServeBadges(server);
    server.setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-18.gif"));

    const QProcessEnvironment environment = LibrariesFirstFrom(tree.filePath("lib"));
    // Both runs use the same copied program and the same library folder. Encoding needs no
    // libcurl, so its output is expected unchanged in every row, while the query has to report a
    // library it cannot load.
    const ProcessRun query = RunProcess(program, Query(server, {"u"}), ProcessSetup().withEnvironment(environment));
    const ProcessRun encode = RunProcess(program, {"--encode", QStringLiteral("中文")},
                                         ProcessSetup().withEnvironment(environment));

    QCOMPARE(encode.out, Zhongwen + "\n");
    if (row.damaged.isEmpty()) {
        QCOMPARE(query.err, QByteArray());
        // Exit code 1 is the result for one name that is offline, not a failure.
        QCOMPARE(query.exitCode, 1);
        QCOMPARE(query.out, Offline);
    } else {
        QCOMPARE(query.exitCode, 3);
        QCOMPARE(query.out, Unknown);
        QVERIFY2(query.err.startsWith("corvella-code: 无法载入查询模块: ") && IsOneMessageLine(query.err),
                 query.err.constData());
        // A query module that did not load must not have asked for anything.
        QVERIFY(server.requests().isEmpty());
    }
}

// How a list is read is tested in process; here, that a file and standard input give the
// same output.
void TestCli::namesFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray zw = "中文";
    const QByteArray two = Ubb(Zhongwen, '1') + "\n\n" + Ubb("b%20c", '1') + "\n\n";
    QTest::newRow("LF") << zw + "\nb c\n" << QStringList{"-u"} << two;
    QTest::newRow("CRLF, none at the end") << zw + "\r\nb c" << QStringList{"-u"} << two;
    // A byte order mark is dropped at the start of a line as well as at the start of the file, as
    // happens when lists are joined. The literal is split before b c because b would be read as
    // another hex digit of the escape.
    QTest::newRow("byte order marks, blank lines at the end") << "\xEF\xBB\xBF" + zw + "\r\n\xEF\xBB\xBF"
            + "b c\r\n\r\n\n" << QStringList{"-u"} << two;
    QTest::newRow("one name prints as ever") << zw + "\n" << QStringList{} << Html(Zhongwen, '1', "") + "\n";
    QTest::newRow("encoded") << zw + "\nx\n" << QStringList{"--encode"} << Zhongwen + "\nx\n";
    // What is ignored here: the two lines that begin with #, a blank line with each kind of line
    // end, and the labels after the tabs. The space inside b c belongs to the name and is encoded
    // as %20.
    const QByteArray kept = "# 早班\n" + zw + "\t张三\n\n\r\n#\nb c\t李四\n";
    QTest::newRow("comments, blank lines and labels") << kept << QStringList{"-u"} << two;
    QTest::newRow("comments, blank lines and labels, encoded")
        << kept << QStringList{"--encode"} << Zhongwen + "\nb%20c\n";
}

void TestCli::namesFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    const QTemporaryDir folder;
    QFile file(folder.filePath("names.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();

    // The two runs differ in where the list comes from and in how the option is written, --names
    // FILE and --names=-. The output has to be the same.
    const ProcessRun fromFile = RunProgram(options + QStringList{"--names", file.fileName()});
    QCOMPARE(fromFile.err, QByteArray());
    QCOMPARE(fromFile.exitCode, 0);
    QCOMPARE(fromFile.out, expected);
    const ProcessRun fromInput = RunProgramWithInput(options + QStringList{"--names=-"}, content);
    QCOMPARE(fromInput.err, QByteArray());
    QCOMPARE(fromInput.exitCode, 0);
    QCOMPARE(fromInput.out, expected);
}

void TestCli::namesFileRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("problem");

    QTest::newRow("a label without a name") << QByteArray("a\n\tb\n") << QByteArray("第 2 行的用户名是空的");
    // The line end CRLF takes one CR with it. The other stays in the name and is refused as a
    // control character.
    QTest::newRow("a CR before CRLF") << QByteArray("a\nb\r\r\n") << QByteArray("第 2 行含有控制字符 U+000D");
    QTest::newRow("invalid UTF-8 late") << QByteArray("a\nb\nc\xFF\nd\n") << QByteArray("第 3 行不是有效的 UTF-8 文本");
    QTest::newRow("nothing") << QByteArray() << QByteArray("中没有用户名");
}

// Nothing is printed for any name, from a file or from standard input.
void TestCli::namesFileRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, problem);
    const QTemporaryDir folder;
    QFile file(folder.filePath("names.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();

    for (const bool fromInput : {false, true}) {
        const ProcessRun run = fromInput ? RunProgramWithInput({"--names", "-"}, content)
                                         : RunProgram({"--names", file.fileName()});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(IsOneMessageLine(run.err), run.err.constData());
        // Messages name their source first, and each problem follows straight on. Standard input
        // is named without quotes or a space, a file with its path in quotes.
        const QByteArray source = fromInput ? "标准输入" : "名单 \"" + file.fileName().toUtf8() + "\" ";
        QVERIFY2(run.err.contains(source + problem), run.err.constData());
    }
}

void TestCli::namesBeyondTheLimit_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("message");

    // The source never ends and holds no line feed, so the limit has to be applied while reading,
    // not after a whole file or line is in.
    QTest::newRow("/dev/zero") << QString("exec \"$0\" --names /dev/zero")
                               << QByteArray("corvella-code: 名单 \"/dev/zero\" 超过 64 MiB\n");
    // tr turns the zero bytes into an endless line of valid text, so this run is refused for its
    // size and not for what it holds.
    QTest::newRow("a line without end on standard input") << QString("tr '\\0' a < /dev/zero | \"$0\" -e --names -")
                                                          << QByteArray("corvella-code: 标准输入超过 64 MiB\n");
    QTest::newRow("endless names on standard input")
        << QString("yes seat | \"$0\" --json --names=-") << QByteArray("corvella-code: 标准输入超过 64 MiB\n");
}

// Refused once the limit is passed, before anything is printed, whatever keeps coming.
void TestCli::namesBeyondTheLimit()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, message);
    // The exit code of a pipeline is that of its last command, here the program. The command that
    // feeds it ends once the program has gone and its writes fail.
    const ProcessRun run = RunProcess("/bin/sh", {"-c", command, CORVELLA_CODE_PROGRAM},
                                      ProcessSetup().finishingWithin(30000));
    QCOMPARE(run.err, message);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.exitCode, 2);
}

// {here} stands for the server, {list} for a list of two names.
void TestCli::unwritableOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("reason");

    // The system's own texts for a closed descriptor and a full device. Generating exits 1 when
    // its output is lost and querying 3, so the code still tells the two kinds of run apart.
    const QByteArray closed = "Bad file descriptor";
    const QByteArray full = "No space left on device";
    const QStringList query{"--query", "--base", "{here}"};
    QTest::newRow("generating, closed") << QStringList{"u"} << ">&-" << 1 << closed;
    QTest::newRow("generating, full") << QStringList{"u"} << ">/dev/full" << 1 << full;
    QTest::newRow("a list, closed") << QStringList{"-m", "--names", "{list}"} << ">&-" << 1 << closed;
    // With descriptors 0 and 1 both closed, a file opened next would get one of these numbers, as
    // the system hands out the lowest that is free. Results could then be written into the wrong
    // file.
    QTest::newRow("a list, standard input closed too")
        << QStringList{"-e", "--names", "{list}"} << "<&- >&-" << 1 << closed;
    QTest::newRow("encoding as JSON, full") << QStringList{"-e", "--json", "a", "b"} << ">/dev/full" << 1 << full;
    QTest::newRow("help, closed") << QStringList{"--help"} << ">&-" << 1 << closed;
    QTest::newRow("version, full") << QStringList{"-V"} << ">/dev/full" << 1 << full;
    QTest::newRow("query, closed") << query + QStringList{"u"} << ">&-" << 3 << closed;
    QTest::newRow("query, full") << query + QStringList{"--json", "u"} << ">/dev/full" << 3 << full;
    QTest::newRow("several queries from a list, closed")
        << query + QStringList{"--names", "{list}"} << ">&-" << 3 << closed;
}

// The one line on stderr gives the real reason: no file or socket opened later took the
// place of a closed stdout.
void TestCli::unwritableOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, redirection);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, reason);
    const QTemporaryDir folder;
    QFile list(folder.filePath("seats.txt"));
    // on, off and their two line feeds are 7 bytes, so the comparison also shows that the whole
    // list was written.
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write("on\noff\n") == 7);
    list.close();
    LoopbackHttpServer server;
    ServeNamedAnswers(server);
    server.setRoute("/online.ww?v=2&uid=u&s=1", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    // arguments is this row's own copy, made by QFETCH, so the placeholders can be replaced in
    // place.
    arguments.replaceInStrings("{here}", server.url());
    arguments.replaceInStrings("{list}", list.fileName());
    const ProcessRun run = RunProgramThroughShell(redirection, arguments);
    QCOMPARE(run.err, "corvella-code: 无法写出结果: " + reason + "\n");
    QCOMPARE(run.exitCode, exitCode);
}

void TestCli::messagesInALegacyLocale_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("query, full") << QStringList{"--query", "--base", "{here}", "u"} << ">/dev/full"
                                 << QByteArray("corvella-code: 无法写出结果: No space left on device\n");
    QTest::newRow("query, closed") << QStringList{"--query", "--base", "{here}", "u"} << ">&-"
                                   << QByteArray("corvella-code: 无法写出结果: Bad file descriptor\n");
    QTest::newRow("generating, full") << QStringList{"u"} << ">/dev/full"
                                      << QByteArray("corvella-code: 无法写出结果: No space left on device\n");
    QTest::newRow("a missing list") << QStringList{"--names", "/nowhere/名单.txt"} << QString()
                                    << QByteArray("corvella-code: 无法打开名单 \"/nowhere/名单.txt\": No such file or "
                                                  "directory\n");
    QTest::newRow("a refusal") << QStringList{"--style", "3", "u"} << QString()
                               << QByteArray("corvella-code: 样式只能是 1 或 2, 不能是 \"3\" (用 --help 查看用法)\n");
}

// In a GBK locale, built for the run, every message is UTF-8 all the same; the system's
// reasons stay in English rather than in the locale's Chinese and character set.
void TestCli::messagesInALegacyLocale()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, redirection);
    QFETCH(QByteArray, message);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LOCPATH sends glibc to the folder with the locale built for the tests, and LC_ALL selects it
    // over any other locale setting.
    environment.insert("LOCPATH", GBK_LOCALE_FOLDER);
    environment.insert("LC_ALL", "zh_CN.GBK");
    // Shows first that the locale really loads. A program that cannot load one stays in the C
    // locale, where the messages would come out right without anything being tested.
    QCOMPARE(RunProcess("locale", {"charmap"}, ProcessSetup().withEnvironment(environment)).out, QByteArray("GBK\n"));

    LoopbackHttpServer server;
    ServeNamedAnswers(server);
    server.setRoute("/online.ww?v=2&uid=u&s=1", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    arguments.replaceInStrings("{here}", server.url());
    const ProcessRun run = RunProgramThroughShell(redirection, arguments, environment);
    QCOMPARE(run.err, message);
}

void TestCli::generatingLoadsNoQt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("HTML") << QStringList{QStringLiteral("中文")};
    QTest::newRow("markdown as JSON") << QStringList{"-m", "--json", "a", "b"};
    QTest::newRow("encoding a list") << QStringList{"-e", "--names", "{list}"};
    QTest::newRow("help") << QStringList{"--help"};
}

// The dynamic loader names every library it maps, at start and later.
void TestCli::generatingLoadsNoQt()
{
    QFETCH(QStringList, arguments);
    const QTemporaryDir folder;
    QFile list(folder.filePath("seats.txt"));
    // Six letters, two characters of three bytes each and two line feeds make the 14 bytes.
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write("seat01\n中文\n") == 14);
    list.close();
    arguments.replaceInStrings("{list}", list.fileName());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes glibc's loader report the files it handles on stderr, which is why stderr is searched
    // in this test instead of being compared with nothing.
    environment.insert("LD_DEBUG", "files");
    const ProcessRun run = RunProcess(CORVELLA_CODE_PROGRAM, arguments, ProcessSetup().withEnvironment(environment));
    QCOMPARE(run.exitCode, 0);
    // libc is loaded in every run, so finding it proves that the report was written. Without it,
    // the absence of libQt would prove nothing.
    QVERIFY2(run.err.contains("libc.so"), run.err.left(2000).constData());
    QVERIFY2(!run.err.contains("libQt"), run.err.left(2000).constData());
}

void TestCli::severalQueries_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<int>("exitCode");

    // {here} stands for the server.
    const QByteArray missing = "服务回答 HTTP 状态 404 ({here}/online.ww?v=2&uid=missing&s=1)";
    QTest::newRow("all answered") << QStringList{"on", "off", "on"} << Online + Offline + Online << QByteArray() << 0;
    // With several names the exit code is 0 once all are answered, even if all are offline. The
    // code 1 for offline is kept for a single name, as the JSON row further down shows.
    QTest::newRow("all offline") << QStringList{"off", "off"} << Offline + Offline << QByteArray() << 0;
    // One name without an answer makes the exit code 3 but keeps none of the others from being
    // printed. With several names the reason on stderr begins with the name it belongs to.
    QTest::newRow("one unanswered") << QStringList{"off", "missing", "on"} << Offline + Unknown + Online
                                    << "corvella-code: missing: " + missing + "\n"
                                    << 3;
    QTest::newRow("a hang up to its timeout") << QStringList{"--timeout", "1", "hang", "on"} << Unknown + Online
                                              << QByteArray("corvella-code: hang: 1 秒内没有得到回答\n") << 3;
    QTest::newRow("jobs given") << QStringList{"--jobs=1", "on", "off"} << Online + Offline << QByteArray() << 0;
    QTest::newRow("most jobs") << QStringList{"--jobs", "32", "off", "on"} << Offline + Online << QByteArray() << 0;

    // Builds the expected line from the constants for plain output, whose line feed chopped(1)
    // takes off. The reason member is there only when there is a reason.
    const auto json = [](const char* name, const char* state, const QByteArray& text, const QByteArray& reason) {
        QByteArray line = "{\"name\":\"" + QByteArray(name) + "\",\"state\":\"" + state + "\",\"text\":\""
            + text.chopped(1) + "\"";
        return line + (reason.isEmpty() ? QByteArray() : ",\"reason\":\"" + reason + "\"") + "}\n";
    };
    QTest::newRow("JSON") << QStringList{"--json", "on", "missing", "off"}
                          << json("on", "online", Online, {}) + json("missing", "unknown", Unknown, missing)
            + json("off", "offline", Offline, {})
                          << QByteArray() << 3;
    QTest::newRow("JSON, one online") << QStringList{"--json", "on"} << json("on", "online", Online, {}) << QByteArray()
                                      << 0;
    QTest::newRow("JSON, one offline keeps its exit code")
        << QStringList{"--json", "off"} << json("off", "offline", Offline, {}) << QByteArray() << 1;
    QTest::newRow("JSON, one unanswered")
        << QStringList{"--json", "missing"} << json("missing", "unknown", Unknown, missing) << QByteArray() << 3;
    QTest::newRow("JSON, a hang") << QStringList{"--json", "--timeout=1", "hang"}
                                  << json("hang", "unknown", Unknown, "1 秒内没有得到回答") << QByteArray() << 3;
}

// A list's labels come with their names in JSON, never in plain lines or the address.
void TestCli::queryJsonCarriesLabels()
{
    LoopbackHttpServer server;
    ServeNamedAnswers(server);
    const QTemporaryDir folder;
    QFile list(folder.filePath("seats.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write("# 早班\non\t张三\n\noff\n") > 0);
    list.close();
    const ProcessRun json = RunProgram(Query(server, {"--json", "--names", list.fileName()}));
    // The label stands between name and state, and a seat without one has no such member at all.
    QCOMPARE(json.out,
             "{\"name\":\"on\",\"label\":\"张三\",\"state\":\"online\",\"text\":\"当前在线\"}\n"
             "{\"name\":\"off\",\"state\":\"offline\",\"text\":\"当前离线或隐身\"}\n");
    const ProcessRun plain = RunProgram(Query(server, {"--names", list.fileName()}));
    QCOMPARE(plain.out, Online + Offline);
    QCOMPARE(plain.exitCode, 0);
}

void TestCli::severalQueries()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, errors);
    QFETCH(int, exitCode);
    LoopbackHttpServer server;
    ServeNamedAnswers(server);
    const ProcessRun run = RunProgram(Query(server, arguments), 30000);
    const QByteArray here = server.url().toUtf8();
    QCOMPARE(run.err, QByteArray(errors).replace("{here}", here));
    QCOMPARE(run.out, QByteArray(expected).replace("{here}", here));
    QCOMPARE(run.exitCode, exitCode);
    if (arguments.contains("--json"))
        QVERIFY(ReadJsonLines(run.out));

    QList<QByteArray> asked;
    for (const RecordedRequest& request : server.requests()) {
        // The badges are fetched from the same server, so the path picks out the requests that ask
        // for a name.
        if (request.path() == "/online.ww")
            asked.append(request.target);
    }
    QList<QByteArray> names;
    for (const QString& argument : arguments) {
        // Recognises the names among the arguments by their spelling, so options and their values
        // are passed over. A name given twice is expected to be asked twice.
        if (QStringList{"on", "off", "missing", "hang"}.contains(argument))
            names.append("/online.ww?v=2&uid=" + argument.toUtf8() + "&s=1");
    }
    // Each name asked once, in whatever order the jobs took them.
    std::sort(asked.begin(), asked.end());
    std::sort(names.begin(), names.end());
    QCOMPARE(asked, names);
}

void TestCli::parallelQueries_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ServerScript>("script");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<Orderings>("orderings");

    // Every other name takes long enough that asked one after another they would end long
    // after the hang's timeout, and side by side long before it.
    QTest::newRow("a hanging name delays no other answer")
        << QStringList{"--jobs", "3", "--timeout", "4", "hang", "a", "b", "c", "d", "e", "f"}
        << ServerScript([](LoopbackHttpServer& server) {
               server.setRoute("/online.ww?v=2&uid=hang&s=1", ScriptedResponse::hang());
               for (const QByteArray name : {"a", "b", "c", "d", "e", "f"})
                   ServeOnlineAfter(server, name, 700);
           })
        << Unknown + Online.repeated(6) << QByteArray("corvella-code: hang: 4 秒内没有得到回答\n") << 3
        << Orderings{{"answered a", "printed 1"}, {"answered b", "printed 1"}, {"answered c", "printed 1"},
                     {"answered d", "printed 1"}, {"answered e", "printed 1"}, {"answered f", "printed 1"}};
    // a is printed while slow is still open, so lines do not wait for the whole run. b is known
    // long before slow but has to wait behind it, which is why the second line comes after slow's
    // answer.
    QTest::newRow("each printed once it and all before it are known")
        << QStringList{"--jobs", "3", "a", "slow", "b"} << ServerScript([](LoopbackHttpServer& server) {
               ServeOnlineAfter(server, "a", 0);
               ServeOnlineAfter(server, "slow", 2500);
               ServeOnlineAfter(server, "b", 0);
           })
        << Online.repeated(3) << QByteArray() << 0
        << Orderings{{"printed 1", "answered slow"}, {"answered b", "answered slow"}, {"answered slow", "printed 2"}};
    // Both jobs are taken by a and b from the start. c may not be asked until a is answered after
    // one second, and must be asked before b's answer at 2.5 seconds, by the job that a left free.
    QTest::newRow("no more at a time than jobs, the first free job asks the next")
        << QStringList{"--jobs", "2", "a", "b", "c"} << ServerScript([](LoopbackHttpServer& server) {
               ServeOnlineAfter(server, "a", 1000);
               ServeOnlineAfter(server, "b", 2500);
               ServeOnlineAfter(server, "c", 0);
           })
        << Online.repeated(3) << QByteArray() << 0
        << Orderings{{"asked b", "answered a"}, {"answered a", "asked c"}, {"asked c", "answered b"}};
}

void TestCli::parallelQueries()
{
    QFETCH(QStringList, arguments);
    QFETCH(ServerScript, script);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, errors);
    QFETCH(int, exitCode);
    QFETCH(Orderings, orderings);
    LoopbackHttpServer server;
    script(server);
    const Timeline timeline = RunWatched(server, arguments);
    QCOMPARE(timeline.run.err, errors);
    QCOMPARE(timeline.run.out, expected);
    QCOMPARE(timeline.run.exitCode, exitCode);
    const QByteArray seen = timeline.events.join(", ").toUtf8();
    for (const auto& [earlier, later] : orderings) {
        // indexOf gives -1 for an event that did not happen, which would count as earlier than
        // everything, so the earlier event must be shown to exist. A missing later event fails the
        // comparison by the same -1.
        QVERIFY2(timeline.events.contains(earlier), seen.constData());
        QVERIFY2(timeline.events.indexOf(earlier) < timeline.events.indexOf(later),
                 (earlier + " before " + later + " in: ").toUtf8() + seen);
    }
}

void TestCli::jobAfterATimeout_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<QList<QByteArray>>("asked");

    const QByteArray timedOut = "1 秒内没有得到回答";
    // The names under asked are listed in alphabetical order, as the test sorts what the server
    // saw before it compares.
    QTest::newRow("a service that stays silent: the job asks the next")
        << QStringList{"--jobs=1", "--timeout=1", "hang", "on", "off"} << Unknown + Online + Offline
        << "corvella-code: hang: " + timedOut + "\n"
        << QList<QByteArray>{"hang", "off", "on"};
    QTest::newRow("JSON") << QStringList{"--json", "--jobs=1", "--timeout=1", "hang", "on"}
                          << "{\"name\":\"hang\",\"state\":\"unknown\",\"text\":\"未查询\",\"reason\":\"" + timedOut
            + "\"}\n{\"name\":\"on\",\"state\":\"online\",\"text\":\"当前在线\"}\n"
                          << QByteArray() << QList<QByteArray>{"hang", "on"};
    // While one job waits on the hang, the other asks all three remaining names. Their results are
    // held back until the first line can be printed, so the output keeps the order of the
    // arguments.
    QTest::newRow("the other job answers the rest first")
        << QStringList{"--jobs=2", "--timeout=1", "hang", "on", "off", "on"} << Unknown + Online + Offline + Online
        << "corvella-code: hang: " + timedOut + "\n"
        << QList<QByteArray>{"hang", "off", "on", "on"};
}

// A service that stays silent lets the job go once the deadline stops the load.
void TestCli::jobAfterATimeout()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, errors);
    QFETCH(QList<QByteArray>, asked);
    LoopbackHttpServer server;
    ServeNamedAnswers(server);
    const ProcessRun run = RunProgram(Query(server, arguments), 30000);
    QCOMPARE(run.err, errors);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.exitCode, 3);
    if (arguments.contains("--json"))
        QVERIFY(ReadJsonLines(run.out));
    QList<QByteArray> names;
    for (const RecordedRequest& request : server.requests()) {
        // Takes the part behind the question mark and reads the uid from it. A name given twice,
        // like on in the last row, appears twice.
        if (request.path() == "/online.ww")
            names.append(QUrlQuery(QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)))
                             .queryItemValue("uid")
                             .toUtf8());
    }
    std::sort(names.begin(), names.end());
    QCOMPARE(names, asked);
}

// Each job's connection serves its next names: a badge's body is read to its end.
void TestCli::jobsReuseConnections()
{
    LoopbackHttpServer server;
    QByteArray badge = Gif;
    badge.append(1024 - badge.size(), '\0');
    server.setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    server.setRoute("/badge/77-19.gif", ScriptedResponse::ok("image/gif", badge));
    QByteArray names;
    for (int i = 0; i < 40; ++i)
        names += "seat" + QByteArray::number(i) + "\n";
    const ProcessRun run = RunProgramWithInput(Query(server, {"--jobs", "4", "--names", "-"}), names);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, Online.repeated(40));
    QCOMPARE(run.exitCode, 0);
    // Forty names at two requests each, the status address and the badge.
    QCOMPARE(server.requests().size(), 80);
    // One connection for each of the four jobs at the most. A job that closed its connection after
    // a badge would need a new one for its next name and go over the limit.
    QVERIFY2(server.connectionsAccepted() <= 4, QByteArray::number(server.connectionsAccepted()).constData());
}

void TestCli::answersStayWithTheirSeats_data()
{
    QTest::addColumn<OutOfTurn>("mode");
    QTest::addColumn<QString>("jobs");

    const QList<std::pair<const char*, OutOfTurn>> modes{
        {"Content-Length shorter than the body", OutOfTurn::LengthShorterThanBody},
        {"a 204 carrying a response", OutOfTurn::NoContentCarryingAResponse},
        {"a 304 carrying a response", OutOfTurn::NotModifiedCarryingAResponse},
        {"a Location in the trailer", OutOfTurn::TrailerLocation},
    };
    // One job puts all the seats through one after another, so a leftover response meets the very
    // next seat; 32 jobs keep many connections busy at once.
    for (const auto& [label, mode] : modes) {
        for (const char* jobs : {"1", "32"})
            QTest::addRow("%s, --jobs %s", label, jobs) << mode << QString::fromLatin1(jobs);
    }
}

// Every state printed is the one the service gave for that seat's own request, however the
// service answers out of turn.
void TestCli::answersStayWithTheirSeats()
{
    QFETCH(OutOfTurn, mode);
    QFETCH(QString, jobs);
    LoopbackHttpServer server;
    ServeOutOfTurn(server, mode);
    const ProcessRun run = RunProgramWithInput(Query(server, {"--jobs", jobs, "--names", "-"}), OutOfTurnSeatList(), 30000);
    // Seats are expected in the order of the list, whichever job answered them.
    QByteArray expected;
    for (int seat = 0; seat < OutOfTurnSeats; ++seat)
        expected += SeatOnline(seat) ? Online : Offline;
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, expected);
    QCOMPARE(run.exitCode, 0);
}

void TestCli::watchAnswersStayWithTheirSeats_data()
{
    QTest::addColumn<OutOfTurn>("mode");
    QTest::addColumn<QString>("jobs");

    QTest::newRow("Content-Length shorter than the body, --jobs 1") << OutOfTurn::LengthShorterThanBody << "1";
    QTest::newRow("Content-Length shorter than the body, --jobs 32") << OutOfTurn::LengthShorterThanBody << "32";
    QTest::newRow("a 204 carrying a response") << OutOfTurn::NoContentCarryingAResponse << "4";
}

// Two rounds of a watch, whose requests wait on kept connections between seats: each
// seat's one line is the state the service gave for it, and no seat flaps.
void TestCli::watchAnswersStayWithTheirSeats()
{
    QFETCH(OutOfTurn, mode);
    QFETCH(QString, jobs);
    LoopbackHttpServer server;
    ServeOutOfTurn(server, mode);
    QTemporaryDir folder;
    const QString list = folder.filePath("seats");
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(OutOfTurnSeatList());
    file.close();
    int asked = 0;
    // Counts requests for states alone; those for badges would reach the limit below too soon.
    QObject::connect(&server, &LoopbackHttpServer::requestReceived, [&](const RecordedRequest& request) {
        if (request.path() == "/online.ww")
            ++asked;
    });
    QProcess watch;
    watch.start(CORVELLA_CODE_PROGRAM,
                {"--watch", "--interval", "1", "--jobs", jobs, "--base", server.url(), "--names", list});
    QVERIFY(watch.waitForStarted());
    // Each round asks 120 times, so the 241st request belongs to a third round, and two full
    // rounds have been asked by then.
    QTRY_VERIFY_WITH_TIMEOUT(asked > 2 * OutOfTurnSeats, 20000);
    watch.terminate();
    QVERIFY(watch.waitForFinished(5000));
    // A busy machine may make a round outlast its second, which the watch notes; nothing else.
    QByteArray errors;
    for (const QByteArray& line : watch.readAllStandardError().split('\n'))
        if (!line.isEmpty() && !line.contains("一轮查询用的时间比 --interval 长"))
            errors += line + '\n';
    QCOMPARE(errors, QByteArray());
    const QByteArray out = watch.readAllStandardOutput();
    const QList<QByteArray> lines = out.split('\n');
    // The watch prints a seat when its state is new, so the unchanged second round adds nothing.
    // The one part more is the empty piece behind the last line feed.
    QVERIFY2(lines.size() == OutOfTurnSeats + 1, out.constData());
    for (int seat = 0; seat < OutOfTurnSeats; ++seat) {
        // Three fields parted by tabs, with the name second and the state third. The constants
        // compared with the state end in a line feed, which split took away, so it is put back.
        const QList<QByteArray> fields = lines[seat].split('\t');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[1], SeatName(seat));
        QCOMPARE(fields[2] + "\n", SeatOnline(seat) ? Online : Offline);
    }
}

// Answers that come in a jumbled order, read back as JSON Lines by a real parser.
void TestCli::manyNamesInInputOrder()
{
    LoopbackHttpServer server;
    ServeBadges(server);
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "seat" + QByteArray::number(i);
        names.append(QString::fromUtf8(name));
        server.setRoute("/online.ww?v=2&uid=" + name + "&s=1",
                        ScriptedResponse::redirect(302, i % 3 == 0 ? "/badge/77-18.gif" : "/badge/77-19.gif")
                            .withDelay(std::chrono::milliseconds(i * 37 % 200)));
    }
    const ProcessRun run = RunProgram(Query(server, QStringList{"--jobs", "8", "--json"} + names), 30000);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const std::optional<QList<QJsonObject>> objects = ReadJsonLines(run.out);
    QVERIFY(objects);
    // The sizes are compared first, so that the loop cannot run past the end of the objects.
    QCOMPARE(objects->size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(objects->at(i).value("name").toString(), names[i]);
        QCOMPARE(objects->at(i).value("state").toString(), i % 3 == 0 ? "offline" : "online");
    }
}

void TestCli::watchEndsAsItsSignal_data()
{
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");

    // The shell reports a process ended by a signal as 128 plus its number: 130 for SIGINT, which
    // is 2, and 143 for SIGTERM, which is 15.
    QTest::newRow("Ctrl-C") << QList<int>{SIGINT} << 130 << QByteArray();
    QTest::newRow("SIGTERM") << QList<int>{SIGTERM} << 143 << QByteArray();
    // SIGHUP does not end the watch; it asks for the list to be read again. Here there is no list,
    // so the watch says so and runs on until SIGTERM.
    QTest::newRow("SIGHUP with names as arguments")
        << QList<int>{SIGHUP, SIGTERM} << 143
        << QByteArray("corvella-code: 收到 SIGHUP, 但用户名来自参数, 没有可以重新读取的名单\n");
}

// The shell sees the watch end by the signal, at once though its round is an hour long,
// after whole lines only.
void TestCli::watchEndsAsItsSignal()
{
    QFETCH(QList<int>, sent);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    LoopbackHttpServer server;
    ServeBadges(server);
    server.setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OUT", folder.filePath("out"));
    environment.insert("ERR", folder.filePath("err"));
    QProcess shell;
    shell.setProcessEnvironment(environment);
    // The watch writes to two files, so the shell's own output holds just the process number and,
    // after wait, the status. The number is needed to send signals to the watch itself and not to
    // the shell.
    shell.start("/bin/sh",
                QStringList{"-c", "\"$0\" \"$@\" >\"$OUT\" 2>\"$ERR\" & echo $!; wait $!; echo \"status $?\"",
                            CORVELLA_CODE_PROGRAM, "--watch", "--interval", "3600", "--base", server.url(), "seat"});
    QVERIFY(shell.waitForReadyRead(5000));
    const pid_t watch = shell.readLine().trimmed().toInt();
    QVERIFY(watch > 0);
    const auto fileOf = [&](const char* name) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // No signal is sent before the first line is out, so the watch is known to have started and to
    // be waiting for its next round.
    QTRY_VERIFY_WITH_TIMEOUT(fileOf("out").endsWith("\tseat\t当前在线\n"), 10000);
    QElapsedTimer ending;
    ending.start();
    for (const int number : sent) {
        QCOMPARE(kill(watch, number), 0);
        // Waits for the message before the next signal goes out, or SIGTERM could end the watch
        // before it has said anything.
        if (number == SIGHUP)
            QTRY_VERIFY_WITH_TIMEOUT(!fileOf("err").isEmpty(), 5000);
    }
    QVERIFY(shell.waitForFinished(10000));
    QVERIFY2(ending.elapsed() < 5000, QByteArray::number(ending.elapsed()));
    QCOMPARE(shell.readAllStandardOutput(), "status " + QByteArray::number(status) + "\n");
    QCOMPARE(fileOf("err"), err);
    // One line for the one seat: neither the signal nor the end of the watch adds another or
    // leaves part of a line.
    QCOMPARE(fileOf("out").count('\n'), 1);
}

void TestCli::watchStopsWhateverItWaitsOn_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<ListReplaced>("replaced");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QByteArray>("err");

    // $0 is the program; LIST a list of long-labelled seats, FIFO a FIFO's path, BASE the
    // service. A job started with & ignores SIGINT until the watch takes it.
    const QString watch = "\"$0\" --watch --interval 1 --jobs 32 --base \"$BASE\" --names ";
    const QString toNowhere = " >/dev/null 2>\"$ERR\" &";
    const QByteArray refused = "不是普通文件; 继续使用原来的名单";
    QTest::newRow("a re-read of a path that is now a FIFO")
        << watch + "\"$LIST\"" + toNowhere << ListReplaced::ByFifo << SIGTERM << refused;
    QTest::newRow("a re-read of a FIFO that a writer holds")
        << watch + "\"$LIST\"" + toNowhere << ListReplaced::ByHeldFifo << SIGINT << refused;
    // exec 3<> opens the FIFO for reading and writing in the shell, so opening it does not block,
    // and no end of file ever comes. The watch is left waiting in its first read, before it has
    // any names.
    QTest::newRow("a first list that blocks on read") << "mkfifo \"$FIFO\"; exec 3<>\"$FIFO\"; " + watch + "\"$FIFO\""
            + toNowhere << ListReplaced::No << SIGINT << QByteArray();
    // The shell holds the FIFO open but never reads from it. Once the pipe is full, the watch is
    // stuck in a write to its standard output.
    QTest::newRow("a reader that stopped reading")
        << "mkfifo \"$FIFO\"; exec 3<>\"$FIFO\"; " + watch + "\"$LIST\" >\"$FIFO\" 2>\"$ERR\" &" << ListReplaced::No
        << SIGINT << QByteArray();
}

// A stop ends the watch within a second, as that signal would, wherever it waits: it is
// never blocked while something outside holds the watch.
void TestCli::watchStopsWhateverItWaitsOn()
{
    QFETCH(QString, script);
    QFETCH(ListReplaced, replaced);
    QFETCH(int, stop);
    QFETCH(QByteArray, err);
    LoopbackHttpServer server;
    ServeBadges(server);
    server.setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    QTemporaryDir folder;
    QFile list(folder.filePath("seats"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // 200 KB of lines: more than a pipe holds.
    for (int i = 0; i < 50; ++i)
        list.write("seat" + QByteArray::number(i) + "\t" + QByteArray(4000, 'x') + "\n");
    list.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LIST", list.fileName());
    environment.insert("FIFO", folder.filePath("fifo"));
    environment.insert("BASE", server.url());
    environment.insert("ERR", folder.filePath("err"));
    QProcess shell;
    shell.setProcessEnvironment(environment);
    // The script ends with &, so $! is the watch's process number. The shell prints it at once for
    // the test to read, and later the status with which the watch ended.
    shell.start("/bin/sh", QStringList{"-c", script + " echo $!; wait $!; echo \"status $?\"", CORVELLA_CODE_PROGRAM});
    QVERIFY(shell.waitForReadyRead(5000));
    const pid_t watch = shell.readLine().trimmed().toInt();
    QVERIFY(watch > 0);
    // Long enough for the first round's lines and for the watch to be held.
    QTest::qWait(1500);
    int writer = -1;
    if (replaced != ListReplaced::No) {
        // The FIFO takes the very path the watch was given, which is what the re-read after SIGHUP
        // opens. With no writer, a plain open for reading would block there.
        QVERIFY(QFile::remove(list.fileName()));
        QCOMPARE(mkfifo(list.fileName().toUtf8().constData(), 0600), 0);
        // Opened for both directions, which on Linux does not wait for a partner. With a writer
        // present an open for reading succeeds, and it is the read that would wait.
        if (replaced == ListReplaced::ByHeldFifo)
            writer = open(list.fileName().toUtf8().constData(), O_RDWR | O_CLOEXEC);
        QCOMPARE(kill(watch, SIGHUP), 0);
        QTest::qWait(1500);
    }
    QElapsedTimer ending;
    ending.start();
    QCOMPARE(kill(watch, stop), 0);
    // The result is kept instead of checked at once, because a failing QVERIFY leaves the function
    // and the descriptor would stay open.
    const bool finished = shell.waitForFinished(10000);
    if (writer >= 0)
        close(writer);
    QVERIFY(finished);
    QVERIFY2(ending.elapsed() < 1000, QByteArray::number(ending.elapsed()));
    QCOMPARE(shell.readAllStandardOutput(), "status " + QByteArray::number(128 + stop) + "\n");
    QFile said(folder.filePath("err"));
    QVERIFY(said.open(QIODevice::ReadOnly));
    const QByteArray errors = said.readAll();
    // A row without an expected message demands complete silence on stderr; the others look for
    // their text within what was said.
    QVERIFY2(err.isEmpty() ? errors.isEmpty() : errors.contains(err), errors.constData());
}

// A reader that has taken what it wants ends the watch with exit 1 and not a word.
void TestCli::watchIntoAClosedPipe()
{
    LoopbackHttpServer server;
    ServeBadges(server);
    server.setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ERR", folder.filePath("err"));
    // bash and not sh, because PIPESTATUS is needed for the status of the watch: $? would be that
    // of head. head ends after one line, and a later write by the watch finds no reader.
    const ProcessRun shell = RunProcess("/bin/bash",
                                        {"-c", "\"$0\" \"$@\" 2>\"$ERR\" | head -n 1; echo \"status ${PIPESTATUS[0]}\"",
                                         CORVELLA_CODE_PROGRAM, "--watch", "--interval", "1", "--base", server.url(),
                                         "a", "b"},
                                        ProcessSetup().withEnvironment(environment));
    QVERIFY(shell.exitedNormally);
    const QList<QByteArray> lines = shell.out.split('\n');
    // The line that head passed on, the line with the status, and the empty piece behind the last
    // line feed.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].endsWith("\ta\t当前在线"), lines[0]);
    // Exit code 1 and not 141, which is 128 plus the 13 of SIGPIPE: the watch meets the closed
    // pipe as a failed write and ends by itself.
    QCOMPARE(lines[1], "status 1");
    QFile err(folder.filePath("err"));
    QVERIFY(err.open(QIODevice::ReadOnly));
    QCOMPARE(err.readAll(), QByteArray());
}

void TestCli::completion_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("offered");

    // Written in sorted order, because Completions sorts what it returns; the list with the short
    // options is sorted below for the same reason.
    const QStringList longOptions{"--base",  "--board", "--encode", "--help",    "--hover", "--interval",
                                  "--jobs",  "--json",   "--markdown", "--names", "--query",
                                  "--style", "--timeout", "--ubb",    "--version", "--watch"};
    QStringList all = longOptions + QStringList{"-V", "-e", "-h", "-m", "-q", "-s", "-t", "-u"};
    all.sort();
    QTest::newRow("--st") << QStringList{"--st"} << QStringList{"--style"};
    QTest::newRow("--j") << QStringList{"--j"} << QStringList{"--jobs", "--json"};
    QTest::newRow("every long option") << QStringList{"--"} << longOptions;
    QTest::newRow("every option") << QStringList{"-"} << all;
    QTest::newRow("after a name") << QStringList{"u", "--ma"} << QStringList{"--markdown"};
    QTest::newRow("style values") << QStringList{"--style", ""} << QStringList{"1", "2"};
    QTest::newRow("style value joined by =") << QStringList{"--style="} << QStringList{"1", "2"};
    QTest::newRow("short style value") << QStringList{"-s", ""} << QStringList{"1", "2"};
    QTest::newRow("style value begun") << QStringList{"-s", "2"} << QStringList{"2"};
    QTest::newRow("nothing for a hover text") << QStringList{"--hover", "-"} << QStringList{};
    QTest::newRow("nothing for a timeout") << QStringList{"-q", "--timeout", ""} << QStringList{};
    QTest::newRow("nothing for an interval") << QStringList{"--watch", "--interval", ""} << QStringList{};
    // The -- stands where --interval expects its value, so it does not end the options, and --wa
    // is still completed. The hover text two rows on works in the same way.
    QTest::newRow("an interval's value is no name")
        << QStringList{"--watch", "--interval", "--", "--wa"} << QStringList{"--watch"};
    QTest::newRow("names only after --") << QStringList{"--", "--st"} << QStringList{};
    QTest::newRow("a hover of -- ends nothing") << QStringList{"-t", "--", "--st"} << QStringList{"--style"};
    QTest::newRow("no name offered") << QStringList{""} << QStringList{};
}

void TestCli::completion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    // The program's name goes in front, as bash counts the command itself as the first of the
    // words.
    QCOMPARE(Completions(QStringList{"corvella-code"} + words), offered);
}

// Every option the help lists and nothing else.
void TestCli::completionOffersWhatHelpLists()
{
    const ProcessRun help = RunProgram({"--help"});
    QCOMPARE(help.exitCode, 0);
    const QString text = QString::fromUtf8(help.out);
    // The part of the help between the heading of the options and the next empty line.
    const QString optionsPart = text.section(QStringLiteral("选项:\n"), 1).section("\n\n", 0, 0);
    QStringList listed;
    // Matches an indented line that begins with a long option, with or without a short one and a
    // comma before it. Lines that carry on a description do not match and are passed over.
    static const QRegularExpression optionLine(R"(^ +(?:(-\w), )?(--[a-z]+))");
    for (const QString& line : optionsPart.split('\n')) {
        const QRegularExpressionMatch match = optionLine.match(line);
        if (!match.hasMatch())
            continue;
        // An option without a short form leaves the first group uncaptured, and adding it then
        // would put an empty word in the list.
        if (match.hasCaptured(1))
            listed.append(match.captured(1));
        listed.append(match.captured(2));
    }
    listed.sort();
    // A list this long shows that the heading and the lines were found. If the help were laid out
    // differently, this check would say so before the comparison does.
    QVERIFY(listed.size() > 10);
    QCOMPARE(Completions({"corvella-code", "-"}), listed);
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
