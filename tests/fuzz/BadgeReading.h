#pragma once

#include <optional>
#include <string>
#include <string_view>

// The two addresses of a snippet and its hover text, as a reader of its kind gets them back.
struct BadgeReading {
    std::string chatAddress;
    std::string imageAddress;
    // Empty for UBB, which has none.
    std::string altText;
    std::string title;
};

// HTML that is exactly one link around one image: <a target href> then <img border src alt
// title /> then </a>, nothing before or after, every attribute value double-quoted. The values
// are given back with their references read (only &amp; and &quot; may stand in them); an
// address value holding a raw '<' or '>' is refused too. Nothing when it is not so.
std::optional<BadgeReading> ReadHtmlBadge(std::string_view html);

// UBB that is exactly one [url=CHAT] around one [img]IMAGE[/img], neither address holding a
// bracket: "[url=CHAT]\r\n[img]IMAGE[/img][/url]".
std::optional<BadgeReading> ReadUbbBadge(std::string_view ubb);

// CommonMark that is exactly one inline link around one inline image, "[![ALT](IMAGE)](CHAT)",
// read as a CommonMark reader reads these: backslash escapes of ASCII punctuation, the
// references &#10;, &#13;, &amp; and those of ASCII punctuation (&#91;), destinations bare (no
// blank, control or unbalanced parenthesis) or in <...>. ALT holds no backslash.
std::optional<BadgeReading> ReadMarkdownBadge(std::string_view markdown);

// The percent-encoded name of a presence address: the address must be exactly
// base + path + "?v=2&uid=" + NAME + "&s=" + style, NAME holding none of & # and no blank,
// control character, quote, angle bracket or byte beyond ASCII. Nothing when it is not.
std::optional<std::string> EncodedUid(std::string_view address, std::string_view base, std::string_view path,
                                      int style);
