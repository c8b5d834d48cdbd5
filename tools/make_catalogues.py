#!/usr/bin/env python3
"""Writes the three translation catalogues in resources/ from the tables in
tools/catalogues/.

Each table is one translation context, named after the file
(tools/catalogues/mtr.tsv is the context "mtr"). One message a line, fields
separated by tabs:

    source <TAB> english [<TAB> traditional]

- source: the simplified-Chinese text as the code passes it to the translator.
- english: the English text; empty means no English entry (the source shows).
- traditional: empty or missing means the source converted with OpenCC
  (profile s2t), with the words of TERMS put in; "=" means no entry (the
  simplified source shows); anything else is used as it stands, and must
  itself read the same after the conversion (a text that still holds
  simplified characters is refused) and hold none of the words TERMS replaces.

Lines starting with "#" and blank lines are ignored. In any field "\\n",
"\\t" and "\\\\" stand for a line break, a tab and a backslash. The
simplified-Chinese catalogue translates every source to itself.

Run it from anywhere after editing a table, then commit the tables and the
regenerated resources/*.ts together:

    python3 tools/make_catalogues.py

OpenCC comes with the Debian package "opencc".
"""

import pathlib
import shutil
import subprocess
import sys
from xml.sax.saxutils import escape

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLES = ROOT / "tools" / "catalogues"
OUTPUT = ROOT / "resources"
NO_ENTRY = "="
# One word per term in the traditional catalogue: where the conversion writes
# a term another way than the catalogue (and Qt's own dialogs: 檔案, 資料夾,
# 開啟) does, the catalogue's word replaces it. Longer words first.
TERMS = [("文件夾", "資料夾"), ("文件", "檔案"), ("網絡", "網路"), ("開啓", "開啟")]


def unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"n": "\n", "t": "\t", "\\": "\\"}.get(field[i + 1], "\\" + field[i + 1]))
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def read_table(path):
    """Returns [(source, english, traditional-or-None-for-OpenCC)] in file order."""
    messages, seen = [], {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) < 2 or len(fields) > 3:
            sys.exit(f"{path.name}:{number}: expected 2 or 3 tab-separated fields")
        source, english = unescape(fields[0]), unescape(fields[1])
        traditional = unescape(fields[2]) if len(fields) == 3 and fields[2] else None
        if not source:
            sys.exit(f"{path.name}:{number}: empty source text")
        if source in seen:
            if seen[source] != (english, traditional):
                sys.exit(f"{path.name}:{number}: {source!r} appears twice with different texts")
            continue
        seen[source] = (english, traditional)
        messages.append((source, english, traditional))
    return messages


def to_traditional(texts):
    if not texts:
        return []
    if shutil.which("opencc") is None:
        sys.exit("opencc not found: install the Debian package 'opencc'")
    # One text a line; line breaks inside a text are kept escaped meanwhile.
    lines = [t.replace("\\", "\\\\").replace("\n", "\\n") for t in texts]
    result = subprocess.run(["opencc", "-c", "s2t.json"], input="\n".join(lines) + "\n",
                            capture_output=True, text=True, check=True)
    converted = result.stdout.split("\n")[: len(texts)]
    if len(converted) != len(texts):
        sys.exit("opencc returned a different number of lines")
    return [unescape(t) for t in converted]


def with_terms(text):
    for other, word in TERMS:
        text = text.replace(other, word)
    return text


def write_ts(path, language, contexts):
    """contexts: [(name, [(source, translation-or-None)])]"""
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
           f'<TS version="2.1" language="{language}" sourcelanguage="zh_CN">']
    for name, messages in contexts:
        out += ["<context>", f"    <name>{escape(name)}</name>"]
        for source, translation in messages:
            out += ["    <message>", f"        <source>{escape(source)}</source>"]
            if translation is None:
                out.append('        <translation type="unfinished"></translation>')
            else:
                out.append(f"        <translation>{escape(translation)}</translation>")
            out.append("    </message>")
        out.append("</context>")
    out.append("</TS>")
    path.write_text("\n".join(out) + "\n", encoding="utf-8")


def check_traditional(tables):
    """A traditional text given by hand must come out of the conversion
    unchanged: otherwise it still holds simplified characters."""
    given = [(name, s, t) for name, messages in tables for s, _, t in messages if t not in (None, NO_ENTRY)]
    wrong = [f"{name}: {s!r} -> {t!r}, converted {c!r}"
             for (name, s, t), c in zip(given, to_traditional([t for _, _, t in given])) if c != t]
    if wrong:
        sys.exit("traditional texts still partly simplified:\n" + "\n".join(wrong))
    other_words = [f"{name}: {s!r} -> {t!r} writes {other!r} for {word!r}"
                   for name, s, t in given for other, word in TERMS if other in t]
    if other_words:
        sys.exit("traditional texts with another word for a term:\n" + "\n".join(other_words))


def main():
    tables = [(p.stem, read_table(p)) for p in sorted(TABLES.glob("*.tsv"))]
    check_traditional(tables)
    pending = [m[0] for _, messages in tables for m in messages if m[2] is None]
    converted = dict(zip(pending, map(with_terms, to_traditional(pending))))

    simplified, traditional, english = [], [], []
    for name, messages in tables:
        simplified.append((name, [(s, s) for s, _, _ in messages]))
        english.append((name, [(s, e or None) for s, e, _ in messages]))
        traditional.append((name, [(s, None if t == NO_ENTRY else t or converted[s])
                                   for s, _, t in messages]))

    write_ts(OUTPUT / "chinese_zh_CN.ts", "zh_CN", simplified)
    write_ts(OUTPUT / "chinese_ftzh_CN.ts", "zh_TW", traditional)
    write_ts(OUTPUT / "english_eg.ts", "en_US", english)


if __name__ == "__main__":
    main()
