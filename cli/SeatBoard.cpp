/*
 * Shows the seats of a SeatWatch as a live curses table, and stands between the watch and its
 * clock and signals. follow() has to come first: it fills m_model, opens the terminal and draws.
 * After that the watch's events only update the model and set m_dirty, while keys, window changes
 * and redraws are handled inside wait(), which polls the terminal beside the caller's sockets. A
 * lost terminal is reported by the events' results and, like the quit key, by stopRequested().
 * end() gives the terminal back and may be called again.
 */
#include "cli/SeatBoard.h"

#include "cli/DisplayWidth.h"
#include "core/CorvellaCodeMessage.h"
#include "core/PrintableText.h"
#include "core/Utf16Text.h"

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using namespace std::chrono_literals;

// The least time between two redraws for changes, so that a burst of answers is drawn together.
constexpr std::chrono::milliseconds DrawSpacing{100};
// Durations and times count in seconds.
constexpr std::chrono::milliseconds Tick{1000};
// How long Esc waits for the rest of a key's sequence.
constexpr int EscapeDelayMilliseconds = 25;

// Lines above the rows and below them.
constexpr int HeadLines = 5;
// The note and the line of keys. A terminal of 24 lines has 24 - 5 - 2 = 17 rows for seats.
constexpr int FootLines = 2;
constexpr int StateColumns = 10;
constexpr int DurationColumns = 15;
constexpr int Gap = 2;

// Starts at 1 because curses reserves pair 0; ColourOf() uses 0 to mean no colour.
enum ColourPair : short { OnlineColour = 1, OfflineColour, UnknownColour };

// SIGWINCH's byte, read where the board waits.
int ResizePipe[2] = {-1, -1};

// A handler may only make async-signal-safe calls, so it writes a byte and leaves the work to
// resize(). The pipe does not block: when it is full the byte is lost, but those already in it
// wake the board. errno is restored for the code that was interrupted.
void Resize_caught(int)
{
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = write(ResizePipe[1], "w", 1);
    errno = saved;
}

std::string StateWord(const std::optional<PresenceState>& state)
{
    // An empty optional equals neither state, so a seat without a state and one that is Unknown
    // share the last word; only the colour tells them apart.
    if (state == PresenceState::Online)
        return "在线";
    if (state == PresenceState::Offline)
        return "离线或隐身";
    return "未查询";
}

short ColourOf(const std::optional<PresenceState>& state)
{
    if (!state)
        return 0;
    return *state == PresenceState::Online ? OnlineColour
        : *state == PresenceState::Offline ? OfflineColour
                                           : UnknownColour;
}

// 09:30:05, local time.
std::string ClockText(std::chrono::system_clock::time_point at)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    return std::string(text, std::strftime(text, sizeof text, "%H:%M:%S", &local));
}

std::string OrderText(BoardModel::Order order)
{
    switch (order) {
    case BoardModel::Order::List:
        return "名单顺序";
    case BoardModel::Order::StateThenName:
        return "状态, 用户名";
    case BoardModel::Order::LongestInState:
        return "状态持续最久在前";
    }
    return {};
}

std::string Utf8Of(unsigned character)
{
    std::u16string units;
    if (character > 0xFFFF) {
        // A surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits give 0xD83D and lower
        // ten bits 0xDE00.
        units.push_back(char16_t(0xD800 + ((character - 0x10000) >> 10)));
        units.push_back(char16_t(0xDC00 + ((character - 0x10000) & 0x3FF)));
    } else {
        units.push_back(char16_t(character));
    }
    return Utf16ToUtf8(units);
}

// The last whole UTF-8 character of text taken off.
void DropLastCharacter(std::string& text)
{
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Continuation bytes have the form 10xxxxxx. The loop removes them and stops once it has
        // taken the byte that led them, so "…" goes in three steps.
        if ((byte & 0xC0) != 0x80)
            return;
    }
}

// text at column x of line y, within width columns.
void Put(int y, int x, std::string_view text, int width, attr_t attributes = A_NORMAL)
{
    // Callers pass what is left of the line, which can be zero or negative on a narrow terminal.
    if (width <= 0)
        return;
    attron(attributes);
    mvaddstr(y, x, CutToWidth(text, width).c_str());
    attroff(attributes);
}

} // namespace

std::optional<std::string> SeatBoard::terminalFault()
{
    const std::string_view useWatch = "; 管道和文件请用不带 --board 的 --watch";
    if (!isatty(STDOUT_FILENO))
        return CorvellaCodeMessage(std::string("--board 要画在终端上, 但标准输出不是终端").append(useWatch));
    const char* type = std::getenv("TERM");
    if (!type || !*type || std::string_view(type) == "dumb")
        return CorvellaCodeMessage(std::string("终端类型 TERM=")
                                       .append(type ? PrintableText(type) : "")
                                       .append(" 画不了看板")
                                       .append(useWatch));
    int error = 0;
    // Given a place for the error, setupterm() returns on an unknown type instead of ending the
    // process.
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK)
        return CorvellaCodeMessage("不认识终端类型 TERM=" + PrintableText(type) + ", 画不了看板"
                                   + std::string(useWatch));
    del_curterm(cur_term);
    return std::nullopt;
}

SeatBoard::SeatBoard(WatchClock& clock, WatchSignals& signals)
    : m_clock(clock)
    , m_signals(signals)
{
}

SeatBoard::~SeatBoard()
{
    end();
}

void SeatBoard::follow(const SeatWatch& watch)
{
    // Kept for readSeats(), which asks the watch again when the list is replaced, so the watch has
    // to outlive that use.
    m_watch = &watch;
    // Wide characters, and their widths, need a UTF-8 character type; a terminal without a
    // locale set is taken as UTF-8.
    std::setlocale(LC_CTYPE, "");
    if (std::string_view(nl_langinfo(CODESET)) != "UTF-8")
        std::setlocale(LC_CTYPE, "C.UTF-8");
    readSeats();
    // Keys come from the terminal itself, since standard input may be where the names are read
    // from. A non-null m_keys also tells note(), wait() and drawIfDue() that there is a terminal
    // to serve.
    m_keys = std::fopen("/dev/tty", "re");
    if (!m_keys || pipe2(ResizePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_gone = true;
        return;
    }
    // Before the screen, so that curses leaves the window changes to the board.
    struct sigaction action = {};
    action.sa_handler = &Resize_caught;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
    set_escdelay(EscapeDelayMilliseconds);
    if (!newterm(nullptr, stdout, m_keys)) {
        m_gone = true;
        return;
    }
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // get_wch() then returns ERR at once when no key is waiting, which is what ends the loop in
    // readKeys().
    nodelay(stdscr, TRUE);
    curs_set(0);
    const char* noColour = std::getenv("NO_COLOR");
    // NO_COLOR counts only when it is set to something; an empty value leaves the colours on.
    m_colour = has_colors() && !(noColour && *noColour);
    if (m_colour) {
        start_color();
        use_default_colors();
        // -1 is the terminal's own background, which use_default_colors() makes available.
        init_pair(OnlineColour, COLOR_GREEN, -1);
        init_pair(OfflineColour, COLOR_RED, -1);
        init_pair(UnknownColour, COLOR_YELLOW, -1);
    }
    draw();
}

void SeatBoard::note(std::string_view message)
{
    // Before follow() and after end() the message goes to stderr. While the screen is up that
    // would write across the table, so it is kept for the foot instead.
    if (!m_keys || isendwin()) {
        std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
        return;
    }
    m_note = PrintableText(message);
    m_dirty = true;
}

void SeatBoard::end()
{
    if (stdscr && !isendwin()) {
        endwin();
        // set_term(nullptr) returns the current screen and leaves none selected, so that a second
        // end(), such as the destructor's, does not close it twice. The screen goes before m_keys,
        // from which it reads.
        delscreen(set_term(nullptr));
    }
    if (ResizePipe[0] >= 0) {
        // The handler has to go before the pipe is closed; a late SIGWINCH would otherwise write
        // to a closed or reused descriptor.
        signal(SIGWINCH, SIG_DFL);
        close(ResizePipe[0]);
        close(ResizePipe[1]);
        ResizePipe[0] = ResizePipe[1] = -1;
    }
    if (m_keys) {
        std::fclose(m_keys);
        m_keys = nullptr;
    }
}

bool SeatBoard::quitAsked() const
{
    return m_quit;
}

bool SeatBoard::terminalGone() const
{
    return m_gone;
}

bool SeatBoard::seatChanged(WallTime, const Seat& seat, std::optional<PresenceState>, std::string_view)
{
    if (seat.state)
        m_model.seatChanged(seat.index, *seat.state, seat.since);
    m_dirty = true;
    return !m_gone;
}

bool SeatBoard::serviceDown(WallTime at, std::string_view reason)
{
    // The reason is drawn on the screen, where control characters would disturb the layout.
    m_model.serviceDown(at, PrintableText(reason));
    m_dirty = true;
    return !m_gone;
}

bool SeatBoard::serviceUp(WallTime)
{
    m_model.serviceUp();
    m_dirty = true;
    return !m_gone;
}

bool SeatBoard::roundEnded(WallTime ended, WallTime next)
{
    m_model.roundEnded(ended, next);
    m_dirty = true;
    return !m_gone;
}

bool SeatBoard::listReplaced(std::size_t)
{
    readSeats();
    m_dirty = true;
    return !m_gone;
}

std::chrono::steady_clock::time_point SeatBoard::now()
{
    return m_clock.now();
}

std::chrono::system_clock::time_point SeatBoard::wallNow()
{
    return m_clock.wallNow();
}

void SeatBoard::wait(std::span<pollfd> sockets, std::chrono::milliseconds timeout)
{
    drawIfDue();
    const auto sinceDraw = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.now() - m_lastDraw);
    // With a change waiting 30 ms after the last draw this gives 70 ms; with none it gives 970 ms,
    // when the durations are next due.
    const auto untilDraw = m_dirty ? DrawSpacing - sinceDraw : Tick - sinceDraw;
    // An overdue draw gives zero rather than a negative time, and the caller's own limit is not
    // exceeded.
    timeout = std::clamp(untilDraw, 0ms, timeout);
    // The sockets come first, so that their results can be copied back by the same index; the
    // terminal and the resize pipe follow them.
    m_polled.assign(sockets.begin(), sockets.end());
    if (m_keys) {
        m_polled.push_back({fileno(m_keys), POLLIN, 0});
        m_polled.push_back({ResizePipe[0], POLLIN, 0});
    }
    m_clock.wait(m_polled, timeout);
    for (std::size_t i = 0; i < sockets.size(); ++i)
        sockets[i].revents = m_polled[i].revents;
    if (m_keys) {
        const pollfd& keys = m_polled[sockets.size()];
        // Tested before POLLIN, because a terminal that hung up can report both.
        if (keys.revents & (POLLHUP | POLLERR | POLLNVAL))
            m_gone = true;
        else if (keys.revents & POLLIN)
            readKeys();
        if (m_polled[sockets.size() + 1].revents & POLLIN)
            resize();
    }
    // Shows the effect of a key or a new size right away if the spacing allows; otherwise m_dirty
    // leaves it to a later wait.
    drawIfDue();
}

bool SeatBoard::stopRequested()
{
    return m_quit || m_gone || m_signals.stopRequested();
}

bool SeatBoard::takeReread()
{
    // Asked before the key's flag is looked at, so that both are cleared in one call and a key
    // press and a SIGHUP together cause one reread.
    const bool asked = m_signals.takeReread();
    return std::exchange(m_reread, false) || asked;
}

void SeatBoard::readSeats()
{
    std::vector<BoardModel::Seat> seats;
    seats.reserve(m_watch->seatCount());
    for (std::size_t index = 0; index < m_watch->seatCount(); ++index) {
        const Seat seat = m_watch->seat(index);
        // Made printable once here, so that drawing can use the text as it stands.
        seats.push_back({PrintableText(seat.label), PrintableText(seat.name), seat.state, seat.since});
    }
    m_model.replaceSeats(std::move(seats));
}

void SeatBoard::readKeys()
{
    wint_t read = 0;
    for (;;) {
        const int kind = get_wch(&read);
        // Reads until nothing is left: curses may have taken in more bytes than one key, and
        // poll() would not report those again.
        if (kind == ERR)
            return;
        key(unsigned(read), kind == KEY_CODE_YES);
        m_dirty = true;
    }
}

void SeatBoard::key(unsigned pressed, bool special)
{
    constexpr unsigned Escape = 27;
    // Curses queues this after resizeterm(); resize() has already done the work.
    if (special && pressed == KEY_RESIZE)
        return;
    if (!special && pressed == Escape) {
        m_filtering = false;
        m_model.setFilter({});
        m_top = 0;
        return;
    }
    if (m_filtering) {
        std::string text = m_model.filter();
        // Depending on the terminal, Backspace arrives as a key code or as byte 127 or 8. Enter
        // ends the typing but keeps the filter, while Esc above clears it.
        if ((special && pressed == KEY_BACKSPACE) || pressed == 127 || pressed == 8)
            DropLastCharacter(text);
        else if ((special && pressed == KEY_ENTER) || pressed == '\r' || pressed == '\n')
            m_filtering = false;
        else if (!special && pressed >= ' ')
            text += Utf8Of(pressed);
        m_model.setFilter(std::move(text));
        // The filter decides which rows there are, so an old position would point at unrelated
        // ones.
        m_top = 0;
        return;
    }
    // At least one, so that paging still moves when no row fits.
    const long page = std::max(rowsShown(), 1);
    if (special) {
        switch (pressed) {
        case KEY_UP:
            return scrollBy(-1);
        case KEY_DOWN:
            return scrollBy(1);
        case KEY_PPAGE:
            return scrollBy(-page);
        case KEY_NPAGE:
            return scrollBy(page);
        case KEY_HOME:
            // Moving by the whole size is enough to reach the top; scrollBy() cuts off the excess.
            return scrollBy(-long(m_model.size()));
        case KEY_END:
            return scrollBy(long(m_model.size()));
        }
        return;
    }
    switch (pressed) {
    case 'q':
        m_quit = true;
        break;
    case 's':
        m_model.cycleOrder();
        break;
    case '/':
        m_filtering = true;
        break;
    case 'r':
        m_reread = true;
        break;
    }
}

void SeatBoard::resize()
{
    char drained[64];
    // Empties the pipe, so that several window changes cost one resize. Being non-blocking, the
    // read fails once nothing is left.
    while (read(ResizePipe[0], drained, sizeof drained) > 0) { }
    winsize size{};
    // When the size cannot be read or comes back as zero, the old one is kept.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    m_dirty = true;
}

void SeatBoard::drawIfDue()
{
    if (!m_keys || isendwin())
        return;
    const auto sinceDraw = m_clock.now() - m_lastDraw;
    // Even without changes the board is redrawn each Tick, since the durations move on.
    if ((m_dirty && sinceDraw >= DrawSpacing) || sinceDraw >= Tick)
        draw();
}

int SeatBoard::rowsShown() const
{
    return std::max(LINES - HeadLines - FootLines, 0);
}

void SeatBoard::scrollBy(long rows)
{
    const long shown = m_model.rows().size();
    // The last position that still fills the table: 40 rows with 17 shown give 23. When all fit it
    // is 0.
    const long last = std::max(shown - rowsShown(), 0L);
    m_top = std::size_t(std::clamp(long(m_top) + rows, 0L, last));
}

void SeatBoard::draw()
{
    m_lastDraw = m_clock.now();
    m_dirty = false;
    const int width = COLS;
    // Clears only curses' own picture; refresh() then sends just what differs from the screen,
    // which avoids flicker.
    erase();

    const BoardModel::Counts& counts = m_model.counts();
    int x = 0;
    for (const auto& [word, count, colour] :
         {std::tuple{"在线", counts.online, OnlineColour}, std::tuple{"离线或隐身", counts.offline, OfflineColour},
          std::tuple{"未查询", counts.unknown, UnknownColour}}) {
        const std::string text = std::string(word) + " " + std::to_string(count);
        Put(0, x, text, width - x, A_BOLD | (m_colour ? COLOR_PAIR(colour) : A_NORMAL));
        x += DisplayWidth(text) + 4;
    }
    Put(0, x, "共 " + std::to_string(m_model.size()) + " 个座席", width - x);

    // An outage comes first. Otherwise the service counts as answering once a round has finished
    // or any seat has a known state.
    if (const std::optional<WallTime> down = m_model.downSince())
        Put(1, 0, "服务自 " + ClockText(*down) + " 起没有回答: " + m_model.downReason(), width, A_BOLD);
    else if (m_model.lastFullRound() || counts.online + counts.offline > 0)
        Put(1, 0, "服务正常回答", width);
    else
        Put(1, 0, "服务: 等待第一轮回答", width);

    std::string rounds = "上一轮 ";
    rounds += m_model.lastFullRound() ? ClockText(*m_model.lastFullRound()) + " 结束" : std::string("—");
    if (m_model.nextRound())
        rounds += "    下一轮 " + ClockText(*m_model.nextRound()) + " 开始";
    Put(2, 0, rounds, width);

    const std::string ordered = "排序 (s): " + OrderText(m_model.order());
    Put(3, 0, ordered, width);
    // Counted in columns, not bytes, because the Chinese words before it take two columns a
    // character.
    const int filterAt = DisplayWidth(ordered) + 4;
    const std::string filter = "筛选 (/): " + m_model.filter();
    if (m_filtering || !m_model.filter().empty())
        Put(3, filterAt, filter + (m_filtering ? "_" : ""), width - filterAt, m_filtering ? A_BOLD : A_NORMAL);

    // The titles take the last head line and the rows start below it. This has to come before the
    // foot, since it may lower m_top, from which the position there is made.
    drawRows(HeadLines - 1, rowsShown(), width);

    const int footer = LINES - 1;
    if (footer >= HeadLines) {
        Put(footer - 1, 0, m_note, width);
        const std::size_t shown = m_model.rows().size();
        // Counted from 1: with m_top at 0, 17 rows on the screen and 40 in all, it reads "1-17 /
        // 40".
        const std::string place = shown == 0 ? "0 / 0"
                                             : std::to_string(m_top + 1) + "-"
                + std::to_string(std::min(shown, m_top + std::size_t(rowsShown()))) + " / " + std::to_string(shown);
        const std::string keys = "q 退出  s 排序  / 筛选  Esc 清除筛选  r 重读名单  ↑↓ PgUp PgDn 滚动";
        const int placeWidth = DisplayWidth(place);
        Put(footer, 0, keys, width - placeWidth - 2, A_REVERSE);
        Put(footer, std::max(width - placeWidth, 0), place, placeWidth);
    }
    refresh();
}

void SeatBoard::drawRows(int top, int height, int width)
{
    // Taken once, so that the durations in all rows refer to the same moment.
    const WallTime at = m_clock.wallNow();
    // 10 + 15 + 4 = 29 columns. On 80 columns a label gets at most (80 - 29) / 3 = 17, so names
    // start at 19 and have up to 32; the state is then at 53 and the duration at 65, ending at the
    // right edge.
    const int fixed = StateColumns + DurationColumns + 2 * Gap;
    const int labelWidth = m_model.labelWidth() == 0 ? 0
                                                     : std::min(m_model.labelWidth(), std::max((width - fixed) / 3, 4));
    const int nameAt = labelWidth == 0 ? 0 : labelWidth + Gap;
    // "用户名" fits however short the names.
    const int nameWidth = std::max(std::min(width - nameAt - fixed, std::max(m_model.nameWidth(), 6)), 4);
    const int stateAt = nameAt + nameWidth + Gap;
    const int durationAt = stateAt + StateColumns + Gap;

    if (labelWidth > 0)
        Put(top, 0, "标签", labelWidth, A_UNDERLINE);
    Put(top, nameAt, "用户名", nameWidth, A_UNDERLINE);
    Put(top, stateAt, "状态", width - stateAt, A_UNDERLINE);
    Put(top, durationAt, "持续", width - durationAt, A_UNDERLINE);

    const std::vector<std::size_t>& rows = m_model.rows();
    // A shorter list, a narrower filter or a taller window can leave m_top too far down; it is
    // pulled back so that the table stays full.
    m_top = std::min(m_top, rows.size() > std::size_t(height) ? rows.size() - height : 0);
    for (int line = 0; line < height && m_top + line < rows.size(); ++line) {
        // rows holds seat indices in display order, so the line on the screen is not the index of
        // the seat.
        const std::size_t index = rows[m_top + line];
        const BoardModel::Seat& seat = m_model.seat(index);
        const int y = top + 1 + line;
        if (labelWidth > 0)
            Put(y, 0, seat.label, labelWidth);
        Put(y, nameAt, seat.name, nameWidth);
        const short colour = ColourOf(seat.state);
        // Seats without a state have colour 0 and are drawn plain, as are all of them when colours
        // are off.
        Put(y, stateAt, StateWord(seat.state), width - stateAt,
            m_colour && colour ? COLOR_PAIR(colour) | A_BOLD : A_NORMAL);
        Put(y, durationAt, m_model.seatDuration(index, at), width - durationAt);
    }
}
