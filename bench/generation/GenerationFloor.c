/* The floor of bench_generation_names: what corvella-code prints for a list of names, written
 * as a plain C program would do it, in one pass over the list and with nothing but the output.
 * It trusts its input (valid UTF-8, no control characters: what corvella-code accepts) and
 * checks nothing.
 *
 * Usage: bench_generation_floor html|ubb|markdown|json BASE HOVER FILE
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char output[1 << 16];
static size_t held;

static void flush_output(void)
{
    if (fwrite(output, 1, held, stdout) != held)
        exit(1);
    held = 0;
}

static void put(const char* text, size_t length)
{
    if (held + length > sizeof output)
        flush_output();
    if (length > sizeof output) {
        if (fwrite(text, 1, length, stdout) != length)
            exit(1);
        return;
    }
    memcpy(output + held, text, length);
    held += length;
}

static void put_text(const char* text)
{
    put(text, strlen(text));
}

/* The ASCII characters that are percent-encoded: controls, space, " # & < > [ \ ] ^ ` { | }
 * and DEL. */
static int escaped_ascii(unsigned char c)
{
    return c <= 0x20 || c == 0x7F || strchr("\"#&<>[\\]^`{|}", c) != NULL;
}

static char* put_escape(char* out, unsigned byte)
{
    static const char hex[] = "0123456789ABCDEF";
    out[0] = '%';
    out[1] = hex[byte >> 4];
    out[2] = hex[byte & 0xF];
    return out + 3;
}

/* Every UTF-8 byte from 0x80 up as its escape; a character of four bytes as the escapes of
 * its two UTF-16 surrogate units. */
static size_t encode(const unsigned char* name, size_t length, char* out)
{
    char* start = out;
    for (size_t i = 0; i < length; ++i) {
        const unsigned c = name[i];
        if (c < 0x80) {
            if (escaped_ascii((unsigned char)c))
                out = put_escape(out, c);
            else
                *out++ = (char)c;
        } else if (c >= 0xF0 && i + 3 < length) {
            const unsigned point = (((c & 7u) << 18) | ((name[i + 1] & 0x3Fu) << 12) | ((name[i + 2] & 0x3Fu) << 6)
                                    | (name[i + 3] & 0x3Fu))
                - 0x10000;
            const unsigned units[2] = {0xD800 | (point >> 10), 0xDC00 | (point & 0x3FF)};
            for (int k = 0; k < 2; ++k) {
                out = put_escape(out, 0xE0 | (units[k] >> 12));
                out = put_escape(out, 0x80 | ((units[k] >> 6) & 0x3F));
                out = put_escape(out, 0x80 | (units[k] & 0x3F));
            }
            i += 3;
        } else {
            out = put_escape(out, c);
        }
    }
    return (size_t)(out - start);
}

static char* append(char* out, const char* text, size_t length)
{
    memcpy(out, text, length);
    return out + length;
}

static int alphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/* Whether a CommonMark reader could take a character reference from the "&" at text[at]. */
static int starts_reference(const char* text, size_t length, size_t at)
{
    size_t i = at + 1;
    if (i < length && text[i] == '#')
        ++i;
    const size_t name = i;
    while (i < length && alphanumeric(text[i]))
        ++i;
    return i > name && i < length && text[i] == ';';
}

static char* put_reference(char* out, const char* text, size_t length, size_t at)
{
    const char* reference = NULL;
    if (text[at] == '\n')
        reference = "&#10;";
    else if (text[at] == '\r')
        reference = "&#13;";
    else if (text[at] == '&' && starts_reference(text, length, at))
        reference = "&amp;";
    if (reference == NULL)
        return NULL;
    memcpy(out, reference, 5);
    return out + 5;
}

/* The Markdown image description: inline syntax escaped, line breaks and "&" references as
 * references. */
static size_t markdown_alt(const char* text, char* out)
{
    char* start = out;
    const size_t length = strlen(text);
    for (size_t i = 0; i < length; ++i) {
        char* after = put_reference(out, text, length, i);
        if (after != NULL) {
            out = after;
            continue;
        }
        if (strchr("\\`*_[]<~|", text[i]) != NULL && text[i] != '\0')
            *out++ = '\\';
        *out++ = text[i];
    }
    return (size_t)(out - start);
}

static void put_markdown_destination(const char* address, size_t length)
{
    static char written[1 << 20];
    int bracketed = 0;
    int changed = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = (unsigned char)address[i];
        if (c == ' ' || c == '(' || c == ')' || c < 0x20 || c == 0x7F)
            bracketed = 1;
        else if (c == '\\' || (c == '&' && starts_reference(address, length, i)))
            changed = 1;
    }
    if (!bracketed && !changed) {
        put(address, length);
        return;
    }
    char* out = written;
    if (bracketed)
        *out++ = '<';
    for (size_t i = 0; i < length; ++i) {
        char* after = put_reference(out, address, length, i);
        if (after != NULL) {
            out = after;
            continue;
        }
        if (address[i] == '\\' || (bracketed && (address[i] == '<' || address[i] == '>')))
            *out++ = '\\';
        *out++ = address[i];
    }
    if (bracketed)
        *out++ = '>';
    put(written, (size_t)(out - written));
}

/* What a byte needs in a JSON string: 0 nothing, 1 a backslash before it, 2 a named or
 * numeric escape. */
static unsigned char json_escape[256];

static void make_json_escapes(void)
{
    for (int c = 0; c < 0x20; ++c)
        json_escape[c] = 2;
    json_escape['"'] = 1;
    json_escape['\\'] = 1;
}

/* A JSON string: quote, backslash and control characters escaped, UTF-8 as it stands. */
static void put_json(const char* text, size_t length)
{
    static char written[1 << 22];
    char* out = written;
    *out++ = '"';
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = (unsigned char)text[i];
        if (json_escape[c] == 0) {
            *out++ = (char)c;
        } else if (json_escape[c] == 1) {
            *out++ = '\\';
            *out++ = (char)c;
        } else if (c == '\n') {
            out = append(out, "\\n", 2);
        } else if (c == '\r') {
            out = append(out, "\\r", 2);
        } else if (c == '\t') {
            out = append(out, "\\t", 2);
        } else {
            out += sprintf(out, "\\u%04X", c);
        }
    }
    *out++ = '"';
    put(written, (size_t)(out - written));
}

/* The hover text in a double-quoted attribute value. */
static size_t attribute_value(const char* text, char* out)
{
    char* start = out;
    for (; *text != '\0'; ++text) {
        if (*text == '&') {
            memcpy(out, "&amp;", 5);
            out += 5;
        } else if (*text == '"') {
            memcpy(out, "&quot;", 6);
            out += 6;
        } else {
            *out++ = *text;
        }
    }
    return (size_t)(out - start);
}

/* A presence address for badge style 1. */
static size_t address(char* out, const char* base, const char* path, const char* encoded, size_t encoded_length)
{
    char* start = out;
    out = append(out, base, strlen(base));
    out = append(out, path, strlen(path));
    out = append(out, "?v=2&uid=", 9);
    out = append(out, encoded, encoded_length);
    out = append(out, "&s=1", 4);
    return (size_t)(out - start);
}

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    const char* kind = argv[1];
    const char* base = argv[2];
    const char* hover = argv[3];
    FILE* list = fopen(argv[4], "rb");
    if (list == NULL)
        return 1;
    fseek(list, 0, SEEK_END);
    const long size = ftell(list);
    rewind(list);
    char* names = malloc((size_t)size + 1);
    if (names == NULL || fread(names, 1, (size_t)size, list) != (size_t)size)
        return 1;
    fclose(list);
    names[size] = '\n';

    make_json_escapes();
    static char hover_value[1 << 16];
    static char alt[1 << 16];
    const size_t hover_length = attribute_value(hover, hover_value);
    const size_t alt_length = markdown_alt(hover, alt);
    static char encoded[1 << 20];
    static char chat[1 << 20];
    static char image[1 << 20];
    static char code[1 << 22];
    char* const end = names + size;
    for (char* line = names; line < end;) {
        char* stop = memchr(line, '\n', (size_t)(end - line) + 1);
        size_t length = (size_t)(stop - line);
        if (length > 0 && line[length - 1] == '\r')
            --length;
        const size_t encoded_length = encode((const unsigned char*)line, length, encoded);
        const size_t chat_length = address(chat, base, "/msg.ww", encoded, encoded_length);
        const size_t image_length = address(image, base, "/online.ww", encoded, encoded_length);
        if (strcmp(kind, "markdown") == 0) {
            put("[![", 3);
            put(alt, alt_length);
            put("](", 2);
            put_markdown_destination(image, image_length);
            put(")](", 3);
            put_markdown_destination(chat, chat_length);
            put(")\n\n", 3);
        } else if (strcmp(kind, "ubb") == 0) {
            put("[url=", 5);
            put(chat, chat_length);
            put("]\r\n[img]", 8);
            put(image, image_length);
            put_text("[/img][/url]\n\n");
        } else {
            char* out = code;
            const char* pieces[] = {"<a target=\"_blank\" href=\"",
                                    chat,
                                    "\"><img border=\"0\" src=\"",
                                    image,
                                    "\" alt=\"",
                                    hover_value,
                                    "\" title=\"",
                                    hover_value,
                                    "\" /></a>"};
            const size_t lengths[] = {25, chat_length, 23, image_length, 7, hover_length, 9, hover_length, 8};
            for (int k = 0; k < 9; ++k) {
                memcpy(out, pieces[k], lengths[k]);
                out += lengths[k];
            }
            if (strcmp(kind, "json") == 0) {
                put("{\"name\":", 8);
                put_json(line, length);
                put(",\"encoded\":", 11);
                put_json(encoded, encoded_length);
                put(",\"code\":", 8);
                put_json(code, (size_t)(out - code));
                put("}\n", 2);
            } else {
                put(code, (size_t)(out - code));
                put("\n\n", 2);
            }
        }
        line = stop + 1;
    }
    flush_output();
    return fflush(stdout) == 0 ? 0 : 1;
}
