#!/usr/bin/python3
"""The yardstick of bench_generation_names: what corvella-code prints for a list of names,
written in Python with urllib.parse.quote, as a script would do the same job.

Usage: quote_names.py html|ubb|json|markdown BASE HOVER FILE
"""
import json
import re
import sys
from urllib.parse import quote

# The ASCII characters that stay as they are: all but the controls, space, DEL and
# " # & ' + < > [ \ ] ^ ` { | }. Everything else becomes its UTF-8 bytes, escaped.
ESCAPED_ASCII = set(map(chr, range(0x21))) | set('\x7f"#&\'+<>[\\]^`{|}')
SAFE = ''.join(c for c in map(chr, range(128)) if c not in ESCAPED_ASCII)
REFERENCE = re.compile(r'&(?=#?[0-9A-Za-z]+;)')
NEEDS_BRACKETS = re.compile(r'[ ()\x00-\x1f\x7f]')
ALT_REFERENCES = {c: '&#%d;' % ord(c) for c in '\\`*_[]<~|'}


def references(text):
    if '&' in text:
        text = REFERENCE.sub('&amp;', text)
    return text.replace('\n', '&#10;').replace('\r', '&#13;')


def destination(address):
    text = address.replace('\\', '\\\\')
    if NEEDS_BRACKETS.search(address):
        text = '<' + text.replace('<', '\\<').replace('>', '\\>') + '>'
    return references(text)


def main():
    kind, base, hover, path = sys.argv[1:5]
    sys.stdout.reconfigure(encoding='utf-8', newline='\n')
    write = sys.stdout.write
    dumps = json.dumps
    alt = ''.join(ALT_REFERENCES.get(c, c) for c in references(hover))
    with open(path, encoding='utf-8') as names:
        for line in names:
            name = line.rstrip('\n')
            encoded = quote(name, safe=SAFE)
            chat = base + '/msg.ww?v=2&uid=' + encoded + '&s=1'
            image = base + '/online.ww?v=2&uid=' + encoded + '&s=1'
            if kind == 'markdown':
                write('[![' + alt + '](' + destination(image) + ')](' + destination(chat) + ')\n\n')
                continue
            if kind == 'ubb':
                write('[url=' + chat + ']\r\n[img]' + image + '[/img][/url]\n\n')
                continue
            html = ('<a target="_blank" href="' + chat + '"><img border="0" src="' + image + '" alt="' + hover
                    + '" title="' + hover + '" /></a>')
            if kind == 'json':
                write('{"name":' + dumps(name, ensure_ascii=False) + ',"encoded":' + dumps(encoded)
                      + ',"code":' + dumps(html, ensure_ascii=False) + '}\n')
            else:
                write(html + '\n\n')


main()
