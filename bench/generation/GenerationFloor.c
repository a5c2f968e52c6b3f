/* The floor of bench_generation_names: what corvella-code prints for a list of names, written
 * as tight plain C: the list mapped, each byte's escaped form from a 256-entry table, and the
 * output gathered in a 1 MiB buffer handed to write(). It trusts its input (valid UTF-8, no
 * control characters: what corvella-code accepts) and checks nothing but that the names, the
 * base and the hover text are of at most 1 KiB each, as the benchmark's are.
 *
 * Usage: bench_generation_floor html|ubb|markdown|json BASE HOVER FILE
 */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#define OUTPUT_BYTES (1 << 20)
#define MOST_TEXT 1024
/* Room past the buffer's full mark for the lines of one name. */
#define ROOM (1 << 16)

static char output[OUTPUT_BYTES + ROOM];
static char* out = output;

static void flush_output(void)
{
    const char* at = output;
    while (at < out) {
        const ssize_t written = write(STDOUT_FILENO, at, (size_t)(out - at));
        if (written <= 0)
            exit(1);
        at += written;
    }
    out = output;
}

static void put(const char* text, size_t length)
{
    memcpy(out, text, length);
    out += length;
}

#define PUT_LITERAL(text) put(text, sizeof text - 1)

/* Each byte as it stands in an address: itself, or "%XY" for the controls, space,
 * " # & ' + < > [ \ ] ^ ` { | }, DEL and every byte from 0x80 up. */
static char escape_form[256][4];
static unsigned char escape_length[256];

/* What a byte needs in a JSON string: its escape, or nothing (length 0). */
static char json_form[256][8];
static unsigned char json_length[256];

static void make_tables(void)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
        if (c <= 0x20 || c >= 0x7F || strchr("\"#&'+<>[\\]^`{|}", c) != NULL) {
            escape_form[c][0] = '%';
            escape_form[c][1] = hex[c >> 4];
            escape_form[c][2] = hex[c & 0xF];
            escape_length[c] = 3;
        } else {
            escape_form[c][0] = (char)c;
            escape_length[c] = 1;
        }
        if (c < 0x20) {
            memcpy(json_form[c], "\\u00", 4);
            json_form[c][4] = hex[c >> 4];
            json_form[c][5] = hex[c & 0xF];
            json_length[c] = 6;
        }
    }
    memcpy(json_form['\n'], "\\n", 2);
    memcpy(json_form['\r'], "\\r", 2);
    memcpy(json_form['\t'], "\\t", 2);
    json_length['\n'] = json_length['\r'] = json_length['\t'] = 2;
    memcpy(json_form['"'], "\\\"", 2);
    memcpy(json_form['\\'], "\\\\", 2);
    json_length['"'] = json_length['\\'] = 2;
}

static size_t encode(const unsigned char* name, size_t length, char* encoded)
{
    char* at = encoded;
    for (size_t i = 0; i < length; ++i) {
        memcpy(at, escape_form[name[i]], 4);
        at += escape_length[name[i]];
    }
    return (size_t)(at - encoded);
}

static void put_json(const char* text, size_t length)
{
    *out++ = '"';
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = (unsigned char)text[i];
        if (json_length[c] == 0) {
            *out++ = (char)c;
        } else {
            memcpy(out, json_form[c], 8);
            out += json_length[c];
        }
    }
    *out++ = '"';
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

static const char* reference_of(const char* text, size_t length, size_t at)
{
    if (text[at] == '\n')
        return "&#10;";
    if (text[at] == '\r')
        return "&#13;";
    if (text[at] == '&' && starts_reference(text, length, at))
        return "&amp;";
    return NULL;
}

/* The Markdown image description: inline syntax as numeric references, line breaks and "&"
 * references as references. */
static size_t markdown_alt(const char* text, char* alt)
{
    static const char* const special[] = {"\\&#92;", "`&#96;", "*&#42;",  "_&#95;", "[&#91;",
                                          "]&#93;",  "<&#60;", "~&#126;", "|&#124;"};
    char* at = alt;
    const size_t length = strlen(text);
    for (size_t i = 0; i < length; ++i) {
        const char* reference = reference_of(text, length, i);
        for (size_t k = 0; reference == NULL && k < sizeof special / sizeof *special; ++k)
            reference = special[k][0] == text[i] ? special[k] + 1 : NULL;
        if (reference == NULL) {
            *at++ = text[i];
            continue;
        }
        const size_t reference_length = strlen(reference);
        memcpy(at, reference, reference_length);
        at += reference_length;
    }
    return (size_t)(at - alt);
}

/* A destination bare when it can be, else in <...>; a name's own bytes never need the
 * brackets (its blanks and controls are escaped), only its parentheses can. */
static void put_markdown_destination(const char* address, size_t length)
{
    int bracketed = 0;
    int changed = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = address[i];
        if (c == '(' || c == ')')
            bracketed = 1;
        else if (c == '\\' || (c == '&' && starts_reference(address, length, i)))
            changed = 1;
    }
    if (!bracketed && !changed) {
        put(address, length);
        return;
    }
    if (bracketed)
        *out++ = '<';
    for (size_t i = 0; i < length; ++i) {
        const char* reference = reference_of(address, length, i);
        if (reference != NULL) {
            put(reference, 5);
            continue;
        }
        if (address[i] == '\\' || (bracketed && (address[i] == '<' || address[i] == '>')))
            *out++ = '\\';
        *out++ = address[i];
    }
    if (bracketed)
        *out++ = '>';
}

/* The hover text in a double-quoted attribute value. */
static size_t attribute_value(const char* text, char* value)
{
    char* at = value;
    for (; *text != '\0'; ++text) {
        if (*text == '&') {
            memcpy(at, "&amp;", 5);
            at += 5;
        } else if (*text == '"') {
            memcpy(at, "&quot;", 6);
            at += 6;
        } else {
            *at++ = *text;
        }
    }
    return (size_t)(at - value);
}

/* A presence address for badge style 1. */
static size_t address(char* at, const char* base, size_t base_length, const char* path, size_t path_length,
                      const char* encoded, size_t encoded_length)
{
    char* start = at;
    memcpy(at, base, base_length);
    at += base_length;
    memcpy(at, path, path_length);
    at += path_length;
    memcpy(at, "?v=2&uid=", 9);
    at += 9;
    memcpy(at, encoded, encoded_length);
    at += encoded_length;
    memcpy(at, "&s=1", 4);
    return (size_t)(at + 4 - start);
}

enum kind { html, ubb, markdown, json };

int main(int argc, char** argv)
{
    if (argc != 5 || strlen(argv[2]) > MOST_TEXT || strlen(argv[3]) > MOST_TEXT)
        return 2;
    const enum kind kind = strcmp(argv[1], "ubb") == 0 ? ubb
        : strcmp(argv[1], "markdown") == 0             ? markdown
        : strcmp(argv[1], "json") == 0                 ? json
                                                       : html;
    const char* base = argv[2];
    const size_t base_length = strlen(base);
    const int list = open(argv[4], O_RDONLY);
    struct stat status;
    if (list < 0 || fstat(list, &status) != 0)
        return 1;
    const size_t size = (size_t)status.st_size;
    const char* names = size == 0 ? "" : mmap(NULL, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, list, 0);
    if (names == MAP_FAILED)
        return 1;

    make_tables();
    static char hover[6 * MOST_TEXT];
    static char alt[6 * MOST_TEXT];
    const size_t hover_length = attribute_value(argv[3], hover);
    const size_t alt_length = markdown_alt(argv[3], alt);
    static char encoded[3 * MOST_TEXT];
    static char chat[5 * MOST_TEXT];
    static char image[5 * MOST_TEXT];
    static char code[32 * MOST_TEXT];
    const char* const end = names + size;
    for (const char* line = names; line < end;) {
        const char* stop = memchr(line, '\n', (size_t)(end - line));
        if (stop == NULL)
            stop = end;
        size_t length = (size_t)(stop - line);
        if (length > 0 && line[length - 1] == '\r')
            --length;
        if (length > MOST_TEXT)
            return 2;
        if (out - output > OUTPUT_BYTES)
            flush_output();
        const size_t encoded_length = encode((const unsigned char*)line, length, encoded);
        const size_t chat_length = address(chat, base, base_length, "/msg.ww", 7, encoded, encoded_length);
        const size_t image_length = address(image, base, base_length, "/online.ww", 10, encoded, encoded_length);
        if (kind == markdown) {
            PUT_LITERAL("[![");
            put(alt, alt_length);
            PUT_LITERAL("](");
            put_markdown_destination(image, image_length);
            PUT_LITERAL(")](");
            put_markdown_destination(chat, chat_length);
            PUT_LITERAL(")\n\n");
        } else if (kind == ubb) {
            PUT_LITERAL("[url=");
            put(chat, chat_length);
            PUT_LITERAL("]\r\n[img]");
            put(image, image_length);
            PUT_LITERAL("[/img][/url]\n\n");
        } else {
            char* at = code;
#define CODE(text, length) (memcpy(at, text, length), at += length)
            CODE("<a target=\"_blank\" href=\"", 25);
            CODE(chat, chat_length);
            CODE("\"><img border=\"0\" src=\"", 23);
            CODE(image, image_length);
            CODE("\" alt=\"", 7);
            CODE(hover, hover_length);
            CODE("\" title=\"", 9);
            CODE(hover, hover_length);
            CODE("\" /></a>", 8);
#undef CODE
            if (kind == json) {
                PUT_LITERAL("{\"name\":");
                put_json(line, length);
                PUT_LITERAL(",\"encoded\":");
                put_json(encoded, encoded_length);
                PUT_LITERAL(",\"code\":");
                put_json(code, (size_t)(at - code));
                PUT_LITERAL("}\n");
            } else {
                put(code, (size_t)(at - code));
                PUT_LITERAL("\n\n");
            }
        }
        line = stop + 1;
    }
    flush_output();
    return 0;
}
