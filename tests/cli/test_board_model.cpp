/*
 * Checks in process, with no terminal, the model behind the board and the cutting of text to
 * display columns. ModelOf turns short rows into seats whose states began a number of seconds
 * before Start, a fixed moment, so that no result depends on the real clock. NamesShown reads back
 * the seats that the model would show, in their order. seatChanged and seatDuration take a seat's
 * place in the list as given, whatever order or filter is in force. The width checks need the
 * locale that initTestCase sets before the other tests run.
 */
#include "cli/BoardModel.h"
#include "cli/DisplayWidth.h"

#include <QTest>

#include <clocale>

namespace {

using namespace std::chrono_literals;
using WallTime = BoardModel::WallTime;
using Order = BoardModel::Order;

// 2026-12-18T01:30:00Z, the board's fake now.
const WallTime Start = std::chrono::system_clock::from_time_t(1797557400);

struct SeatRow {
    const char* label;
    const char* name;
    // -1 before the first answer, else a PresenceState.
    int state;
    // Seconds before Start that state began.
    int ago;
};

BoardModel ModelOf(std::initializer_list<SeatRow> rows)
{
    std::vector<BoardModel::Seat> seats;
    for (const SeatRow& row : rows) {
        std::optional<PresenceState> state;
        // A state of -1 leaves the optional empty, which the model keeps apart from
        // PresenceState::Unknown: no answer yet, as against an answer that told nothing.
        if (row.state >= 0)
            state = PresenceState(row.state);
        seats.push_back({row.label, row.name, state, Start - std::chrono::seconds(row.ago)});
    }
    BoardModel model;
    model.replaceSeats(std::move(seats));
    return model;
}

QStringList NamesShown(BoardModel& model)
{
    QStringList names;
    for (const std::size_t index : model.rows())
        names.append(QString::fromStdString(model.seat(index).name));
    return names;
}

constexpr int Online = int(PresenceState::Online);
constexpr int Offline = int(PresenceState::Offline);
constexpr int Unknown = int(PresenceState::Unknown);

// One list for the orders and filters: labels, CJK names, every state and none.
BoardModel TeamModel()
{
    // The tests address these seats by index, 0 for seat03 to 4 for Seat10. Seat10 is spelt with a
    // capital to tell two rules apart: the filter ignores case, while the order by name puts S
    // before s, and so Seat10 before seat01.
    return ModelOf({{"早班 张三", "seat03", Offline, 600},
                    {"早班 李四", "seat01", Online, 60},
                    {"晚班 王五", "客服小王", Unknown, 30},
                    {"晚班", "seat02", -1, 0},
                    {"", "Seat10", Online, 7200}});
}

} // namespace

class TestBoardModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void durations_data();
    void durations();
    void seatDurationBeforeTheFirstAnswer();
    void orders_data();
    void orders();
    void changesReorder();
    void filters_data();
    void filters();
    void counts();
    void roundsWhileTheServiceIsDown();
    void widths_data();
    void widths();
};

void TestBoardModel::initTestCase()
{
    // wcwidth() knows wide characters only in a UTF-8 character type.
    QVERIFY(std::setlocale(LC_CTYPE, "C.UTF-8"));
}

void TestBoardModel::durations_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("just now") << 0 << "0 秒";
    QTest::newRow("under a minute") << 59 << "59 秒";
    QTest::newRow("a minute") << 60 << "1 分钟";
    // 12 * 60 + 59 is 779 seconds: the 59 are dropped, not rounded up to a thirteenth minute.
    QTest::newRow("twelve minutes, seconds dropped") << 12 * 60 + 59 << "12 分钟";
    QTest::newRow("hours and minutes") << 3 * 3600 + 5 * 60 + 7 << "3 小时 5 分钟";
    QTest::newRow("a whole hour") << 3600 << "1 小时 0 分钟";
    // At most two units are shown, so the 59 minutes after 2 days and 3 hours are left out.
    QTest::newRow("days and hours") << 2 * 86400 + 3 * 3600 + 59 * 60 << "2 天 3 小时";
}

void TestBoardModel::durations()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(BoardModel::durationText(std::chrono::seconds(seconds))), text);
}

void TestBoardModel::seatDurationBeforeTheFirstAnswer()
{
    BoardModel model = TeamModel();
    // Seat 3 has no answer, so the hour that has passed does not count. Seat 0 went offline 600
    // seconds before Start, and two minutes more make its 12.
    QCOMPARE(QString::fromStdString(model.seatDuration(3, Start + 1h)), "—");
    QCOMPARE(QString::fromStdString(model.seatDuration(0, Start + 2min)), "12 分钟");
    // The first answer sets the time from which the seat is measured: 12 minutes and 30 seconds
    // later it reads 12 minutes.
    model.seatChanged(3, PresenceState::Online, Start);
    QCOMPARE(QString::fromStdString(model.seatDuration(3, Start + 12min + 30s)), "12 分钟");
}

void TestBoardModel::orders_data()
{
    QTest::addColumn<int>("cycles");
    QTest::addColumn<QStringList>("names");
    // There are three orders, so no cycle and three cycles give the same list. For the order by
    // age, the states began 7200, 600, 60 and 30 seconds before Start.
    QTest::newRow("list order") << 0 << QStringList{"seat03", "seat01", "客服小王", "seat02", "Seat10"};
    // Online, offline, not known, not answered; by name within each.
    QTest::newRow("state then name") << 1 << QStringList{"Seat10", "seat01", "seat03", "客服小王", "seat02"};
    // The oldest state first; a seat not answered yet last.
    QTest::newRow("longest in state first") << 2 << QStringList{"Seat10", "seat03", "seat01", "客服小王", "seat02"};
    QTest::newRow("round again") << 3 << QStringList{"seat03", "seat01", "客服小王", "seat02", "Seat10"};
}

void TestBoardModel::orders()
{
    QFETCH(int, cycles);
    QFETCH(QStringList, names);
    BoardModel model = TeamModel();
    for (int i = 0; i < cycles; ++i)
        model.cycleOrder();
    QCOMPARE(NamesShown(model), names);
}

void TestBoardModel::changesReorder()
{
    BoardModel model = TeamModel();
    model.cycleOrder();
    QCOMPARE(NamesShown(model).first(), "Seat10");
    // The changes come while the order by state is in force and must show without another call:
    // seat02 joins seat01 among the online, and Seat10 moves down to seat03 among the offline. In
    // the next order those two share the time Start, and seat02 stands first, as it does in the
    // list.
    model.seatChanged(4, PresenceState::Offline, Start);
    model.seatChanged(3, PresenceState::Online, Start);
    QCOMPARE(NamesShown(model), (QStringList{"seat01", "seat02", "Seat10", "seat03", "客服小王"}));
    model.cycleOrder();
    // Those that just changed are the newest.
    QCOMPARE(NamesShown(model), (QStringList{"seat03", "seat01", "客服小王", "seat02", "Seat10"}));
}

void TestBoardModel::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("none") << "" << QStringList{"seat03", "seat01", "客服小王", "seat02", "Seat10"};
    // Without regard to case, seat1 stands in Seat10 but not in seat01.
    QTest::newRow("in the name, either case") << "sEAT1" << QStringList{"Seat10"};
    QTest::newRow("in the label") << "早班" << QStringList{"seat03", "seat01"};
    QTest::newRow("a CJK name") << "小王" << QStringList{"客服小王"};
    // The same seat matches by its name and by its label, and is listed once.
    QTest::newRow("in the name and the label") << "王" << QStringList{"客服小王"};
    QTest::newRow("nothing") << "seat99" << QStringList{};
}

void TestBoardModel::filters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    BoardModel model = TeamModel();
    model.setFilter(filter.toStdString());
    QCOMPARE(NamesShown(model), names);
    // Esc clears it.
    model.setFilter({});
    // An empty filter must bring back each of the seats, not hide them all.
    QCOMPARE(model.rows().size(), model.size());
}

void TestBoardModel::counts()
{
    BoardModel model = TeamModel();
    const auto counted = [&model] {
        const BoardModel::Counts& counts = model.counts();
        return QList<std::size_t>{counts.online, counts.offline, counts.unknown};
    };
    // A seat not answered yet counts as not known.
    QCOMPARE(counted(), (QList<std::size_t>{2, 1, 2}));
    // seat02 goes from no answer to offline and seat01 from online to not known, so 2, 1, 2
    // becomes 1, 2, 2: each change takes the seat out of its old count. A replaced list is counted
    // from nothing.
    model.seatChanged(3, PresenceState::Offline, Start);
    model.seatChanged(1, PresenceState::Unknown, Start);
    QCOMPARE(counted(), (QList<std::size_t>{1, 2, 2}));
    model.replaceSeats({{"", "seat05", PresenceState::Online, Start}});
    QCOMPARE(counted(), (QList<std::size_t>{1, 0, 0}));
}

void TestBoardModel::roundsWhileTheServiceIsDown()
{
    BoardModel model = TeamModel();
    model.roundEnded(Start, Start + 60s);
    model.serviceDown(Start + 61s, "连接被拒绝");
    // This round ends while the service is down, so it sets the time of the next round but leaves
    // the last full round at Start. After serviceUp a round counts as full again.
    model.roundEnded(Start + 62s, Start + 182s);
    QCOMPARE(model.lastFullRound(), std::optional(Start));
    QCOMPARE(model.nextRound(), std::optional(Start + 182s));
    QCOMPARE(model.downSince(), std::optional(Start + 61s));
    QCOMPARE(QString::fromStdString(model.downReason()), "连接被拒绝");
    model.serviceUp();
    model.roundEnded(Start + 200s, Start + 260s);
    QCOMPARE(model.downSince(), std::nullopt);
    QCOMPARE(model.lastFullRound(), std::optional(Start + 200s));
}

void TestBoardModel::widths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("cut");
    QTest::newRow("ASCII that fits") << "seat01" << 6 << 6 << "seat01";
    // The ellipsis takes one of the five columns, which leaves four for seat.
    QTest::newRow("ASCII cut") << "seat01" << 6 << 5 << "seat…";
    QTest::newRow("CJK that fits") << "客服小王" << 8 << 8 << "客服小王";
    // Three characters take six columns and the ellipsis the seventh.
    QTest::newRow("CJK cut on a character") << "客服小王" << 8 << 7 << "客服小…";
    // A wide character never straddles the end: the column it would leave stays empty.
    QTest::newRow("CJK cut before a wide character") << "客服小王" << 8 << 6 << "客服…";
    QTest::newRow("mixed") << "A客服" << 5 << 4 << "A客…";
    // The combining accent takes no column: e with its accent, t and the ellipsis make three.
    QTest::newRow("a combining mark stays with its letter") << "e\u0301tude" << 5 << 3 << "e\u0301t…";
    QTest::newRow("full-width letters") << "ＡＢＣ" << 6 << 5 << "ＡＢ…";
    QTest::newRow("room for the mark alone") << "客服" << 4 << 1 << "…";
}

void TestBoardModel::widths()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(QString, cut);
    const std::string utf8 = text.toStdString();
    QCOMPARE(DisplayWidth(utf8), width);
    const std::string shown = CutToWidth(utf8, columns);
    QCOMPARE(QString::fromStdString(shown), cut);
    // Not an equality, because a cut before a wide character can leave a column free: 客服小王 cut to
    // 6 columns is 5 wide.
    QVERIFY(DisplayWidth(shown) <= columns);
}

QTEST_APPLESS_MAIN(TestBoardModel)
#include "test_board_model.moc"
