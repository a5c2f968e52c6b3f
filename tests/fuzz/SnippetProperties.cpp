/*
 * Turns the promises made for encoded names and snippets into checks that abort the run. A snippet
 * is parsed back by the reader for its kind, the uid is taken out of the image address, and that
 * uid is then held against the name and against the chat address. One broken link in this chain is
 * enough to stop the run, so later steps may dereference what earlier ones checked.
 */
#include "tests/fuzz/SnippetProperties.h"

#include "core/Configuration.h"
#include "tests/fuzz/BadgeReading.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/TextProperties.h"

#include <algorithm>

namespace {

constexpr std::string_view EscapedAscii = " \"#&'+<>[\\]^`{|}";

bool IsEscapedAscii(char16_t unit)
{
    // The bound of 0x80 must come before the narrowing: U+0123 cut to a char is 0x23, '#', and
    // would wrongly count as escaped.
    return unit < 0x20 || unit == 0x7F || (unit < 0x80 && EscapedAscii.find(char(unit)) != std::string_view::npos);
}

std::string Ascii(std::u16string_view text)
{
    // Each unit is narrowed to one char, so only ASCII text survives this.
    return std::string(text.begin(), text.end());
}

void CheckAddress(std::string_view address, std::string_view path, std::string_view encoded, int badgeStyle)
{
    const std::optional<std::string> uid = EncodedUid(address, Ascii(PresenceBaseUrl), path, badgeStyle);
    FUZZ_CHECK(uid.has_value(), address);
    FUZZ_CHECK(*uid == encoded, address);
}

} // namespace

void CheckEncodedName(std::string_view encoded, std::u16string_view name)
{
    const bool unsafe = std::any_of(encoded.begin(), encoded.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || IsEscapedAscii(static_cast<unsigned char>(c));
    });
    FUZZ_CHECK(!unsafe, encoded);
    // A '%' in the name is left as it stands, so decoding is ambiguous then: the name "%41" stays
    // "%41" but decodes to "A".
    if (name.find(u'%') == std::u16string_view::npos)
        FUZZ_CHECK(PercentDecoded(encoded) == Utf8WithReplacement(name), encoded);
    const bool plain = std::all_of(name.begin(), name.end(), [](char16_t unit) { return unit < 0x80 && !IsEscapedAscii(unit); });
    if (plain)
        FUZZ_CHECK(encoded == Ascii(name), encoded);
}

void CheckSnippet(std::string_view code, CodeKind kind, std::u16string_view name, int badgeStyle,
                  std::string_view hoverText)
{
    FUZZ_CHECK(IsValidUtf8(code), code);
    std::optional<BadgeReading> badge;
    switch (kind) {
    case CodeKind::Html:
        badge = ReadHtmlBadge(code);
        break;
    case CodeKind::Ubb:
        badge = ReadUbbBadge(code);
        break;
    case CodeKind::Markdown:
        badge = ReadMarkdownBadge(code);
        break;
    }
    FUZZ_CHECK(badge.has_value(), code);
    const std::optional<std::string> uid
        = EncodedUid(badge->imageAddress, Ascii(PresenceBaseUrl), "/online.ww", badgeStyle);
    FUZZ_CHECK(uid.has_value(), code);
    CheckEncodedName(*uid, name);
    // The image's uid serves as the reference here, so both addresses must carry the very same
    // encoded name.
    CheckAddress(badge->chatAddress, "/msg.ww", *uid, badgeStyle);
    if (kind != CodeKind::Ubb) {
        FUZZ_CHECK(badge->altText == hoverText, code);
        FUZZ_CHECK(badge->title == hoverText, code);
    }
}
