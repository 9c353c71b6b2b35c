#!/usr/bin/env python3
"""Writes the registry row headers of the readable functions.

    python3 scripts/registry_rows.py ROWS.tsv TABLES.tsv OUT_DIR

ROWS.tsv holds one line per registry entry (table, name, function, addr,
nwords, crc, mask, decl), the rows of a table together and in the table's
order; TABLES.tsv one line per table (table, file), in game_tables order. The
lists kept in the project are readable/registry/rows.tsv and tables.tsv. A
row's place in its table, a table's place in game_tables and a table's count
of rows all follow from the order of the lines: a new row or table is one new
line. Only those columns are read. The build runs this at configure time into
<build>/gen/readable/rows, so the rows compiled in are always the committed
lists; a file whose text is unchanged is not rewritten (nothing recompiles for
nothing).

Output, one header per table (<OUT_DIR>/<file>.h), <OUT_DIR>/tables.h
and <OUT_DIR>/all.h (every row file, for the tests):
  GAME_ROWS_<file>(X)       X(<file>, <name>) for every row, in table order
  GAME_ROW_<file>_<name>(F) F(addr, nwords, crc, has_crc, mask, decl, name, function)
  GAME_TABLE_LIST(X)        X(<file>, <entries>) for every table, in game_tables order
"""
import csv
import os
import re
import sys

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
# Table symbols that would clash with a function of the runtime.
RENAMED = {"game_init": "game_init_table"}


def symbol(table):
    return RENAMED.get(table, table)


def fail(msg):
    sys.exit("registry_rows: " + msg)


def read(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def write(path, lines):
    text = "\n".join(lines) + "\n"
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 4:
        fail("usage: registry_rows.py ROWS.tsv TABLES.tsv OUT_DIR")
    rows = read(sys.argv[1])
    tables = read(sys.argv[2])
    out = sys.argv[3]
    os.makedirs(out, exist_ok=True)

    by_table = {}
    for t in tables:
        if t["table"] in by_table:
            fail("table %s listed twice" % t["table"])
        by_table[t["table"]] = []
    closed = set()
    last = None
    for r in rows:
        if r["table"] not in by_table:
            fail("row %s names unknown table %s" % (r["name"], r["table"]))
        if r["table"] != last:
            if r["table"] in closed:
                fail("row %s of %s stands apart from its table's rows" % (r["name"], r["table"]))
            if last is not None:
                closed.add(last)
            last = r["table"]
        by_table[r["table"]].append(r)

    for t in tables:
        if t["table"] != "game_" + t["file"]:
            fail("table %s is not game_<file> (%s)" % (t["table"], t["file"]))
        if not IDENT.match(t["file"]):
            fail("table file %s is not an identifier" % t["file"])
        trows = by_table[t["table"]]
        names = set()
        lines = []
        for r in trows:
            for col in ("name", "function"):
                if not IDENT.match(r[col]):
                    fail("%s: %s %r is not an identifier" % (t["table"], col, r[col]))
            if r["name"] in names:
                fail("%s: name %s twice" % (t["table"], r["name"]))
            names.add(r["name"])
            crc = r["crc"].strip()
            lines.append(
                "#define GAME_ROW_%s_%s(F) F(0x%08xu, %du, 0x%08xu, %d, 0x%xu, %du, %s, %s)"
                % (t["file"], r["name"], int(r["addr"], 16), int(r["nwords"]), int(crc, 16) if crc else 0,
                   1 if crc else 0, int(r["mask"], 16), int(r["decl"]), r["name"], r["function"]))
        text = ["// Registry rows of game_%s (%d), in table order: address, words, CRC-32 (and"
                % (t["file"], len(trows)),
                "// whether it is known), result mask, declared cost, name, function.",
                "// Written by scripts/registry_rows.py; do not edit.",
                "#pragma once", "",
                "#define GAME_ROWS_%s(X)%s" % (t["file"], " \\" if trows else "")]
        for k, r in enumerate(trows):
            text.append("  X(%s, %s)%s" % (t["file"], r["name"], " \\" if k + 1 < len(trows) else ""))
        text.append("")
        text += lines
        write(os.path.join(out, t["file"] + ".h"), text)

    text = ["// Every registry table of the readable functions, in game_tables order, with",
            "// its number of rows. Written by scripts/registry_rows.py; do not edit.",
            "#pragma once", "", '#include "core/game.h"', "",
            "#define GAME_TABLE_LIST(X) \\"]
    for k, t in enumerate(tables):
        text.append("  X(%s, %d)%s" % (t["file"], len(by_table[t["table"]]), " \\" if k + 1 < len(tables) else ""))
    text.append("")
    text.append("#define GAME_TABLE_COUNT %d" % len(tables))
    text.append("#define GAME_ROW_COUNT %d" % len(rows))
    text.append("")
    text.append("// Table symbols: game_<file>, except game_init_table (game_init builds the")
    text.append("// runtime registry).")
    for t in tables:
        text.append("extern const GameEntry %s[];" % symbol(t["table"]))
    write(os.path.join(out, "tables.h"), text)
    text = ["// Every row file, for the tests that check the registry against them.",
            "// Written by scripts/registry_rows.py; do not edit.", "#pragma once", "",
            '#include "readable/rows/tables.h"']
    text += ['#include "readable/rows/%s.h"' % t["file"] for t in tables]
    write(os.path.join(out, "all.h"), text)
    print("registry_rows: %d tables, %d rows into %s" % (len(tables), len(rows), os.path.normpath(out)))


if __name__ == "__main__":
    main()
