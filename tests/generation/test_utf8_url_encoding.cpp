/*
 * Checks percent-encoding of text as UTF-8 through two entry points: UTF8_URLEncoding, which takes
 * UTF-16 units, and AppendUrlEncoded, fed with UTF-8 bytes. The table-driven tests and the ASCII
 * sweep compare their output with escapes written out in advance. The random test has no such
 * table: it checks the length, undoes the escapes with PercentDecode, reads the bytes with
 * StrictDecode and expects the input back, with lone surrogates replaced. Both entry points must
 * then agree on the same input. Apart from Encode and EncodeUtf8, the helpers never call the code
 * under test, so they act as an independent model of it.
 */
#include "core/Utf16Text.h"
#include "generation/Utf8UrlEncoding.h"

#include <QTest>

#include <cstdint>
#include <optional>
#include <random>

namespace {

// The count is passed along, so a 0x0000 in the list stays in the text instead of ending it.
// Listing units also lets a row hold half a surrogate pair.
QString FromUnits(std::initializer_list<char16_t> units)
{
    return QString::fromUtf16(units.begin(), qsizetype(units.size()));
}

// The UTF-8 form, given what Utf16ToUtf8 makes of the text, appended after text already held;
// "(...)" when it loses that text. Its output must be ASCII: any other byte reads back as a
// Latin-1 character that no expected text holds.
QString EncodeUtf8(const QString& input)
{
    // The prefix is not empty, so an encoder that overwrites the string instead of appending to it
    // is noticed.
    const std::string held = "held|";
    std::string encoded = held;
    AppendUrlEncoded(encoded, Utf16ToUtf8(input.toStdU16String()));
    // Must come before substr, which throws when the string is shorter than the five characters
    // skipped.
    if (!encoded.starts_with(held))
        return "(the text held before is lost)";
    return QString::fromLatin1(encoded.substr(held.size()));
}

// Reading the result by its size keeps a 0x0000 that was left unescaped, so the comparison fails
// on it rather than seeing a shortened text.
QString Encode(const QString& input)
{
    const std::u16string result = UTF8_URLEncoding(input.toStdU16String());
    return QString::fromUtf16(result.data(), qsizetype(result.size()));
}

// Gives 0 to 15, or -1 for any other unit; PercentDecode tests the sign of both digits before
// combining them. For example, "B" gives 0x42 - 0x41 + 10 = 11.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1; // lower-case digits are a fault too
}

// Undoes the escapes; fails on anything but "%" and two upper-case digits, or on a unit from 0x80 up.
std::optional<std::string> PercentDecode(std::u16string_view encoded)
{
    std::string bytes;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] >= 0x80)
            return std::nullopt;
        if (encoded[i] != u'%') {
            bytes.push_back(char(encoded[i]));
            continue;
        }
        // Both digits must exist before they are read: "%4" has size 2, so 0 + 2 >= 2 fails it,
        // while "%41" has size 3 and passes.
        if (i + 2 >= encoded.size())
            return std::nullopt;
        const int high = HexDigit(encoded[i + 1]);
        const int low = HexDigit(encoded[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%E4" gives 14 * 16 + 4 = 228. That may be negative once stored as char, which is why
        // StrictDecode reads the bytes back as unsigned char.
        bytes.push_back(char(high * 16 + low));
        // Skips the two digits; the loop's own increment then moves past the "%".
        i += 2;
    }
    return bytes;
}

// Strict UTF-8 to UTF-16 units, as a service's decoder reads a name: no overlong form, no
// surrogate, nothing past U+10FFFF, nothing cut short; a character past U+FFFF as its pair.
std::optional<std::u16string> StrictDecode(const std::string& bytes)
{
    std::u16string units;
    for (std::size_t i = 0; i < bytes.size();) {
        // Unsigned on purpose: where char is signed, a byte such as 0xE4 would be negative and
        // pass for ASCII in the test below.
        const unsigned char lead = bytes[i];
        // The leading bits give the sequence length. Zero marks a byte that cannot start a
        // character: a continuation byte (0x80 to 0xBF) or anything from 0xF8 up.
        const std::size_t length = lead < 0x80 ? 1
            : (lead & 0xE0) == 0xC0            ? 2
            : (lead & 0xF0) == 0xE0            ? 3
            : (lead & 0xF8) == 0xF0            ? 4
                                               : 0;
        // The loop condition keeps i below the size, so the subtraction cannot wrap. This check
        // also makes the reads of bytes[i + k] below stay in range.
        if (length == 0 || bytes.size() - i < length)
            return std::nullopt;
        // The shifted mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For E4 B8 AD the lead leaves 4, the next byte makes 0x138 and the last makes
        // 0x4E2D.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        // Indexed by length, so entry 0 is only a filler. A value below its entry was written with
        // too many bytes: C0 80 decodes to 0, which is less than 0x80, and is refused.
        constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < Smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        if (point >= 0x10000) {
            // For U+1F600 the offset is 0xF600: its upper ten bits, 0x3D, give 0xD83D, and its
            // lower ten, 0x200, give 0xDE00.
            units.push_back(char16_t(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            units.push_back(char16_t(point));
        }
        i += length;
    }
    return units;
}

bool IsHigh(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The text a name's service reads back: every surrogate that is not half of a pair as U+FFFD.
std::u16string WithLoneSurrogatesReplaced(std::u16string_view units)
{
    std::u16string text(units);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The pair test comes first and steps over the low half, which would otherwise be replaced
        // as a lone one. In D83D D83D DE00 the first unit is followed by another high one, so it
        // alone becomes U+FFFD. Only the current unit is ever changed, so looking ahead still sees
        // the input.
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]))
            ++i;
        else if (IsHigh(text[i]) || IsLow(text[i]))
            text[i] = 0xFFFD;
    }
    return text;
}

// Written out here rather than taken from the encoder, so that a slip in either shows.
bool IsEscapedAscii(char16_t unit)
{
    // "%" is left out because the encoders pass it through. Callers hand in only units below 0x80.
    constexpr std::u16string_view Punctuation = u" \"#&'+<>[\\]^`{|}";
    return unit < 0x20 || unit == 0x7F || Punctuation.find(unit) != std::u16string_view::npos;
}

// A surrogate pair gives four escapes, a lone surrogate three (those of U+FFFD).
std::size_t ExpectedLength(std::u16string_view units)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (IsHigh(unit) && i + 1 < units.size() && IsLow(units[i + 1])) {
            // Four UTF-8 bytes at three characters each.
            length += 12;
            ++i;
            continue;
        }
        // Lone surrogates need no case of their own: they are above 0x7FF and so count 9, the same
        // as the three bytes of U+FFFD. The units of "a", U+4E2D, space, U+00E9, "&" give 1 + 9 +
        // 3 + 6 + 3 = 22.
        length += unit < 0x80 ? (IsEscapedAscii(unit) ? 3 : 1) : unit < 0x800 ? 6 : 9;
    }
    return length;
}

// Failures show units as numbers because random input holds U+0000, which would cut a C string
// short, and lone surrogates, which have no printable form.
QString Hex(std::u16string_view units)
{
    QStringList parts;
    for (char16_t unit : units)
        parts << QString::asprintf("%04X", unsigned(unit));
    return parts.join(u' ');
}

} // namespace

// Qt Test finds the private slots by name and runs them in this order. A slot ending in _data
// fills the table for the slot it is named after, which then runs once for each row, so the two
// names must change together.
class TestUtf8UrlEncoding : public QObject {
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
    void longTextsAcrossBufferBoundaries_data();
    void longTextsAcrossBufferBoundaries();
    void everyAsciiUnit();
    void randomUnitsRoundTrip();
};

void TestUtf8UrlEncoding::examples_data()
{
    // QFETCH looks columns up by these names and types, and each row must stream its values in
    // this order.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("ascii") << FromUnits({0x61, 0x62, 0x63}) << "abc";
    QTest::newRow("reserved ascii") << "a b&c=d#e"
                                    << "a%20b%26c=d%23e";
    QTest::newRow("more reserved ascii") << " %&=#?+/\""
                                         << "%20%%26=%23?%2B/%22";
    QTest::newRow("every escaped punctuation") << " \"#&'+<>[\\]^`{|}"
                                               << "%20%22%23%26%27%2B%3C%3E%5B%5C%5D%5E%60%7B%7C%7D";
    QTest::newRow("punctuation that stays") << "=/?:@;,!$()*~-._%"
                                            << "=/?:@;,!$()*~-._%";
    QTest::newRow("apostrophe") << "it's"
                                << "it%27s";
    QTest::newRow("plus, which a form reads as a space") << "a+b"
                                                         << "a%2Bb";
    QTest::newRow("already escaped looking") << "%41"
                                             << "%41";
    QTest::newRow("an escaped quote is not escaped again") << "%22"
                                                           << "%22";
    QTest::newRow("markup in a name") << "on1\" onclick=\"alert(1)//"
                                      << "on1%22%20onclick=%22alert(1)//";
    QTest::newRow("UBB in a name") << "x]evil[/url][url=javascript:alert(1)]"
                                   << "x%5Devil%5B/url%5D%5Burl=javascript:alert(1)%5D";
    QTest::newRow("U+0000 in the middle") << FromUnits({u'a', 0x0000, u'b'}) << "a%00b";
    QTest::newRow("tab, CR, LF, ESC, 0x001F") << FromUnits({0x0009, 0x000D, 0x000A, 0x001B, 0x001F})
                                              << "%09%0D%0A%1B%1F";
    QTest::newRow("0x007F") << FromUnits({0x007F}) << "%7F";
    QTest::newRow("0x0080") << FromUnits({0x0080}) << "%C2%80";
    QTest::newRow("e acute upper-case hex") << FromUnits({0x00E9}) << "%C3%A9";
    // This row and the next sit on either side of the step from two UTF-8 bytes to three.
    QTest::newRow("0x07FF") << FromUnits({0x07FF}) << "%DF%BF";
    QTest::newRow("0x0800") << FromUnits({0x0800}) << "%E0%A0%80";
    QTest::newRow("zhong") << FromUnits({0x4E2D}) << "%E4%B8%AD";
    QTest::newRow("zhongwen") << FromUnits({0x4E2D, 0x6587}) << "%E4%B8%AD%E6%96%87";
    QTest::newRow("0x8000 negative when signed") << FromUnits({0x8000}) << "%E8%80%80";
    QTest::newRow("0xFFFF") << FromUnits({0xFFFF}) << "%EF%BF%BF";
    QTest::newRow("surrogate pair") << FromUnits({0xD83D, 0xDE00}) << "%F0%9F%98%80";
    QTest::newRow("CJK with an emoji") << QStringLiteral("客服😀") << "%E5%AE%A2%E6%9C%8D%F0%9F%98%80";
    // This row and the next are the lowest and highest characters that a surrogate pair can
    // express.
    QTest::newRow("U+10000") << FromUnits({0xD800, 0xDC00}) << "%F0%90%80%80";
    QTest::newRow("U+10FFFF") << FromUnits({0xDBFF, 0xDFFF}) << "%F4%8F%BF%BF";
    QTest::newRow("lone high surrogate") << FromUnits({u'x', 0xD83D, u'y'}) << "x%EF%BF%BDy";
    QTest::newRow("lone high surrogate at end") << FromUnits({u'x', 0xD83D}) << "x%EF%BF%BD";
    QTest::newRow("lone low surrogate at end") << FromUnits({u'x', 0xDE00}) << "x%EF%BF%BD";
    QTest::newRow("reversed pair") << FromUnits({0xDE00, 0xD83D}) << "%EF%BF%BD%EF%BF%BD";
    // The encoder must not swallow the second unit along with the unpaired first one, or the valid
    // pair after it would be lost.
    QTest::newRow("high surrogate, then a pair") << FromUnits({0xD83D, 0xD83D, 0xDE00}) << "%EF%BF%BD%F0%9F%98%80";
    QTest::newRow("mixed, places kept") << FromUnits({u'a', 0x4E2D, u' ', 0x00E9, u'&'}) << "a%E4%B8%AD%20%C3%A9%26";
}

void TestUtf8UrlEncoding::examples()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // Both entry points are held to the same expected text, so a row cannot describe a difference
    // between them.
    QCOMPARE(Encode(input), expected);
    QCOMPARE(EncodeUtf8(input), expected);
}

void TestUtf8UrlEncoding::longTextsAcrossBufferBoundaries_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    const QString zhong = FromUnits({0x4E2D});
    // The row lengths are built around blocks of 32: after 31 letters the next character sits at
    // index 31, the last place of the first block. In UTF-8 the three bytes of this one run on
    // into the second block.
    QTest::newRow("ascii run then one CJK")
        << QString(31, u'a') + zhong + QString(40, u'b') << QString(31, u'a') + "%E4%B8%AD" + QString(40, u'b');
    QTest::newRow("ascii run then one escaped ascii")
        << QString(31, u'a') + "&" + QString(40, u'b') << QString(31, u'a') + "%26" + QString(40, u'b');
    QTest::newRow("escaped ascii at the end of the second block")
        << QString(63, u'a') + "\"" + QString(5, u'b') << QString(63, u'a') + "%22" + QString(5, u'b');
    QTest::newRow("thousand spaces") << QString(1000, u' ') << QStringLiteral("%20").repeated(1000);
    QTest::newRow("one CJK after two ascii blocks") << QString(64, u'a') + zhong << QString(64, u'a') + "%E4%B8%AD";
    QTest::newRow("thousand CJK") << zhong.repeated(1000) << QStringLiteral("%E4%B8%AD").repeated(1000);
    // Each repeat is 34 units, or 35 bytes in UTF-8. Since 35 and 32 share no factor, the two-byte
    // character starts at every possible offset within a block over the 300 repeats.
    QTest::newRow("alternating over many blocks")
        << (QString(33, u'q') + FromUnits({0x00E9})).repeated(300) << (QString(33, u'q') + "%C3%A9").repeated(300);
    // In UTF-8 these four bytes start at the last byte of a block, or end the text.
    const QString beyond = FromUnits({0xD83D, 0xDE00});
    QTest::newRow("a character beyond U+FFFF across a block's end")
        << QString(31, u'a') + beyond + QString(40, u'b') << QString(31, u'a') + "%F0%9F%98%80" + QString(40, u'b');
    QTest::newRow("characters beyond U+FFFF over many blocks, last at the end")
        << (u'a' + beyond).repeated(200) << QStringLiteral("a%F0%9F%98%80").repeated(200);
    QTest::newRow("CJK and a lone surrogate over blocks")
        << (zhong + FromUnits({0xDBFF}) + "xy").repeated(100) << QStringLiteral("%E4%B8%AD%EF%BF%BDxy").repeated(100);
    // The unit that decides whether the surrogate is paired lies at index 32, in the next block.
    // It is a "b", so the surrogate must be replaced.
    QTest::newRow("a lone surrogate at a block's end") << QString(31, u'a') + FromUnits({0xD83D}) + QString(40, u'b')
                                                       << QString(31, u'a') + "%EF%BF%BD" + QString(40, u'b');
}

void TestUtf8UrlEncoding::longTextsAcrossBufferBoundaries()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(Encode(input), expected);
    QCOMPARE(EncodeUtf8(input), expected);
}

// One at a time (the short tail) and all 128 in a row (the whole blocks).
void TestUtf8UrlEncoding::everyAsciiUnit()
{
    QString all;
    QString allExpected;
    for (char16_t unit = 0; unit < 0x80; ++unit) {
        // "%%" prints one percent sign and "%02X" pads to two upper-case digits, so 0x0A gives
        // "%0A".
        const QString expected = IsEscapedAscii(unit) ? QString::asprintf("%%%02X", unsigned(unit))
                                                      : FromUnits({unit});
        QCOMPARE(Encode(FromUnits({unit})), expected);
        all += FromUnits({unit});
        allExpected += expected;
    }
    QCOMPARE(Encode(all), allExpected);
    QCOMPARE(EncodeUtf8(all), allExpected);
}

void TestUtf8UrlEncoding::randomUnitsRoundTrip()
{
    // A fixed seed repeats the same inputs on each run with the same standard library; the
    // distributions may give others elsewhere. One generator serves the whole loop, so reaching a
    // given iteration means drawing all those before it.
    constexpr std::uint32_t Seed = 20240611;
    constexpr int Iterations = 3000;
    std::mt19937 random(Seed);
    // "%" passes unescaped, so decoding could not tell it from an escape; the examples cover it.
    auto unit = [&random](double asciiShare) -> char16_t {
        for (;;) {
            char16_t value;
            // Kind 4 is ASCII, drawn with the given share; the rest is split evenly among kinds 0
            // to 3.
            const int kind = std::bernoulli_distribution(asciiShare)(random)
                ? 4
                : std::uniform_int_distribution<int>(0, 3)(random);
            switch (kind) {
            case 0:
                value = 0x0000;
                break;
            case 1:
                // Surrogates are drawn singly, so most stay unpaired. At a share of 0.3 this case
                // comes up with probability 0.175, and a high one followed by a low one at about 1
                // in 130 neighbouring places.
                value = char16_t(std::uniform_int_distribution<int>(0xD800, 0xDFFF)(random));
                break;
            case 2:
                value = char16_t(std::uniform_int_distribution<int>(0x80, 0x7FF)(random));
                break;
            case 3:
                value = char16_t(std::uniform_int_distribution<int>(0x800, 0xFFFF)(random));
                break;
            default:
                value = char16_t(std::uniform_int_distribution<int>(0x00, 0x7F)(random));
                break;
            }
            if (value != u'%')
                return value;
        }
    };

    for (int iteration = 0; iteration < Iterations; ++iteration) {
        // Mostly-ASCII texts reach the whole-block copy; the others the escapes.
        const double asciiShare = iteration % 2 == 0 ? 0.995 : 0.3;
        // Both ends are included, so an empty text can come up as well.
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 1200)(random);
        std::u16string input;
        for (std::size_t i = 0; i < length; ++i)
            input.push_back(unit(asciiShare));

        const std::u16string encoded = UTF8_URLEncoding(input);
        const char* fault = nullptr;
        std::optional<std::string> bytes;
        std::optional<std::u16string> decoded;
        // The order matters: each step uses the result of the one before, and bytes and decoded
        // are dereferenced only once they are known to hold a value. The first fault found is the
        // one reported.
        if (encoded.size() != ExpectedLength(input))
            fault = "length is not 1 or 3 per ASCII unit, 6 or 9 per other unit, 12 per surrogate pair";
        else if (!(bytes = PercentDecode(encoded)))
            fault = "output is not ASCII with upper-case escapes";
        else if (!(decoded = StrictDecode(*bytes)))
            fault = "escaped bytes are not strict UTF-8";
        else if (*decoded != WithLoneSurrogatesReplaced(input))
            fault = "decoding does not give back the input, lone surrogates as U+FFFD";
        else if (EncodeUtf8(QString::fromStdU16String(input)) != QString::fromStdU16String(encoded))
            fault = "the UTF-8 form gives other escapes";
        if (fault) {
            const QString where = QStringLiteral("%1 (seed %2, iteration %3, input %4)")
                                      .arg(QLatin1String(fault))
                                      .arg(Seed)
                                      .arg(iteration)
                                      .arg(Hex(input));
            // QFAIL returns from the slot, so the run stops at the first failing input.
            QFAIL(qPrintable(where));
        }
    }
}

// Makes a main without an application object, which is enough as nothing here needs an event loop.
// The .moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestUtf8UrlEncoding)
#include "test_utf8_url_encoding.moc"
