#!/usr/bin/env bash
# Makes the textset.ks files of the golden folders from their UTF-8 sources
# (written by hand, LF line ends): the byte-order mark FF FE, then the text
# as UTF-16LE with CR LF line ends, as the editor reads and writes it.
#   input.txt    -> input.ks     the file read
#   expected.txt -> expected.ks  what exporting it writes
set -euo pipefail
cd "$(dirname "$0")"
for source in */*.txt; do
    target=${source%.txt}.ks
    { printf '\xff\xfe'; sed 's/$/\r/' "$source" | iconv -f UTF-8 -t UTF-16LE; } >"$target"
done
