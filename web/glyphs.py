#!/usr/bin/env python3
"""Writes every character the app can show: printable ASCII plus each other character found in
the given files (its texts and tables), one file of text for pyftsubset's --text-file."""
import sys

out, sources = sys.argv[1], sys.argv[2:]
chars = {chr(c) for c in range(0x20, 0x7f)}
chars |= set("\u3000…—“”‘’·")  # spacing and punctuation that line breaking or formatting may add
for path in sources:
    with open(path, encoding="utf-8", errors="ignore") as f:
        chars |= {c for c in f.read() if ord(c) > 0x7e and c.isprintable()}
with open(out, "w", encoding="utf-8") as f:
    f.write("".join(sorted(chars)))
print(f"glyphs: {len(chars)} characters from {len(sources)} files")
