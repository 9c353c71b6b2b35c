#!/usr/bin/env python3
"""Every member of an overlay map must be something the engine reads.

A map (a struct deriving from OverlayBase, from another map, from a trait
record, or from its template parameter) may hold only: a declared trait
(RACE_TRAIT, RACE_TRAIT_LIST, RACE_HOOK), a table named by a RACE_REFERENCE,
the map's name, and rows or types it builds its tables from. A member of any
other name is a trait that nothing reads: most often a misspelt one, which
would leave the overlay running the engine's value without a word.

Usage: map_members.py STAMP ROOT...  (the stamp is written when all is well)
"""
import os
import re
import sys

TRAIT_DECL = re.compile(r'^\s*RACE_(?:TRAIT|TRAIT_LIST|HOOK)\(\s*(?:[^,()]+,\s*)?([A-Za-z_]\w*)\s*[,)]', re.M)
REFERENCE = re.compile(r'^\s*RACE_REFERENCE\(\s*\w+\s*,\s*(\w+)\s*,\s*(\w+)\s*,\s*(\w+)\s*\)', re.M)
STRUCT = re.compile(r'\bstruct\s+([A-Za-z_]\w*)(?:\s*<[^>{;]*>)?\s*(?::\s*([^{;]+))?\{')
ROW_TYPES = ('MapPair', 'MapRun', 'MapTable')


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    text = re.sub(r'//[^\n]*', '', text)
    # Character and string literals hold no braces the parser should count.
    return re.sub(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', '""', text)


def body_at(text, open_brace):
    depth = 0
    for i in range(open_brace, len(text)):
        if text[i] == '{':
            depth += 1
        elif text[i] == '}':
            depth -= 1
            if depth == 0:
                return text[open_brace + 1:i]
    return text[open_brace + 1:]


def top_level(body):
    """The body with nested braces, parentheses and brackets emptied."""
    out, depth = [], 0
    for ch in body:
        if ch in '{([':
            if depth == 0:
                out.append(ch)
            depth += 1
        elif ch in '})]':
            depth -= 1
            if depth == 0:
                out.append(ch)
        elif depth == 0:
            out.append(ch)
    return ''.join(out)


def split_top(s, sep):
    parts, depth, cur = [], 0, ''
    for ch in s:
        if ch in '<([{':
            depth += 1
        elif ch in '>)]}':
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts


def members(body):
    """(name, kind, declaration) of each member declared in a struct body."""
    flat = top_level(body)
    found = []
    # Statements end at ';' or at a function's or a type's body '{}'.
    for stmt in re.split(r';|\{\}', flat):
        s = ' '.join(stmt.split())
        if not s or s.startswith(('public', 'private', 'protected')):
            continue
        s = re.sub(r'^(public|private|protected)\s*:\s*', '', s)
        s = re.sub(r'^template\s*<[^>]*>\s*', '', s)
        if not s:
            continue
        m = re.match(r'^(?:struct|union|class|enum(?:\s+class)?)\s+([A-Za-z_]\w*)', s)
        if m:
            found.append((m.group(1), 'type', s))
            continue
        m = re.match(r'^using\s+([A-Za-z_]\w*)\s*=', s)
        if m:
            found.append((m.group(1), 'type', s))
            continue
        if s.startswith(('using ', 'static_assert', 'friend ')):
            continue
        # A function: name( ... ) with its body.
        m = re.match(r'^(?:static\s+|constexpr\s+|consteval\s+|inline\s+)*[\w:<>,\s*&]+?\b([A-Za-z_]\w*)\s*\(\)\s*(?:const\s*)?(?:->\s*[^=]+)?$', s)
        if m and '=' not in s:
            found.append((m.group(1), 'function', s))
            continue
        # Data members: the type, then one or more declarators.
        m = re.match(r'^((?:static\s+|constexpr\s+|inline\s+|const\s+)*)(.*)$', s)
        rest = m.group(2)
        decls = split_top(rest, ',')
        first = re.match(r'^(.*?)\b([A-Za-z_]\w*)\s*(\[\]|\{\}|=|$)', decls[0])
        if not first:
            continue
        type_text = first.group(1).strip()
        names = [first.group(2)]
        for d in decls[1:]:
            n = re.match(r'^\s*\**\s*([A-Za-z_]\w*)', d)
            if n:
                names.append(n.group(1))
        for n in names:
            found.append((n, 'row' if any(t in type_text for t in ROW_TYPES) else 'value', s))
    return found


def main():
    stamp, roots = sys.argv[1], sys.argv[2:]
    files = []
    for root in roots:
        for dirpath, _, names in os.walk(root):
            files += [os.path.join(dirpath, n) for n in sorted(names) if n.endswith(('.h', '.cpp'))]
    texts = {f: strip_comments(open(f, encoding='utf-8', errors='replace').read()) for f in files}
    declared = {'name'}
    for text in texts.values():
        declared.update(TRAIT_DECL.findall(text))
        for refs in REFERENCE.findall(text):
            declared.update(refs)
    # The maps: what derives from OverlayBase, from a map or from a template
    # parameter M (a map's variant), and the records of traits maps derive
    # from. The lookups' wrapper, Overlay, derives from the map it looks up in.
    structs = []
    for f, text in texts.items():
        for m in STRUCT.finditer(text):
            bases = [re.sub(r'^(public|private|virtual)\s+', '', b.strip()) for b in split_top(m.group(2) or '', ',') if b.strip()]
            structs.append((f, m.group(1), [re.sub(r'<.*', '', b).split('::')[-1].strip() for b in bases],
                            body_at(text, m.end() - 1), text.count('\n', 0, m.start()) + 1))
    maps = {'OverlayBase', 'M'}
    changed = True
    while changed:
        changed = False
        for _, name, bases, _, _ in structs:
            if name == 'Overlay':
                continue
            if name not in maps and any(b in maps for b in bases):
                maps.add(name)
                changed = True
            if name in maps:
                for b in bases:
                    if b not in maps and any(s[1] == b for s in structs):
                        maps.add(b)
                        changed = True
    bad = []
    for f, name, bases, body, line in structs:
        if name not in maps:
            continue
        for n, kind, decl in members(body):
            if kind in ('type', 'row') or n in declared:
                continue
            # No constant: never read as a trait (a test's hook keeps its
            # state so).
            if kind == 'value' and 'constexpr' not in decl:
                continue
            # A helper a map builds its rows from (std::array of rows).
            if kind == 'value' and re.search(r'\bmap_rows_join\b|\bMapPair\b|\bMapRun\b', body.split(n, 1)[1][:400]):
                continue
            bad.append(f'{f}:{line}: {name}::{n} is no trait, table or row the engine reads'
                       ' (a misspelt trait? declare it with RACE_TRAIT beside the routine that reads it)')
    if bad:
        sys.stderr.write('\n'.join(bad) + '\n')
        return 1
    with open(stamp, 'w') as out:
        out.write('%d maps, %d declared names\n' % (len(maps) - 2, len(declared)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
