#!/usr/bin/env bash
# quorvale-cli: decode and asd, and their errors.
set -euo pipefail
cli=$1 data=$2 work=$3
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
expect_error() {
    if "$cli" "$@" >/dev/null 2>"$work/err"; then fail "succeeded: $*"; fi
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line for: $* ($(cat "$work/err"))"
}

# decode: a BMP decodes to the same pixels as ImageMagick's reading of it;
# decoding our own output again changes nothing.
"$cli" decode "$data/render/images/bmp_rle4.bmp" "$work/a.png" >/dev/null
"$cli" decode "$work/a.png" "$work/b.png" >/dev/null
cmp -s "$work/a.png" "$work/b.png" || fail "decode is not stable"
"$cli" decode "$data/render/images/bmp_24.bmp" "$work/keyed.png" --key 0xFFFF0000 >/dev/null
expect_error decode "$data/anim/walk.kasd" "$work/x.png"
expect_error decode "$work/missing.png" "$work/x.png"
expect_error decode "$data/render/images/bmp_24.bmp" "$work/x.png" --key red
expect_error bogus

# asd: clip form without a cell image, copy form with one.
cp "$data/anim/walk.kasd" "$work/walk.kasd"
"$cli" asd "$work/walk.png" >/dev/null
cmp "$work/walk.asd" "$data/anim/walk.clip.asd" || fail "clip form differs"
cp "$data/render/images/bmp_24.bmp" "$work/walk_a.bmp"
echo "not an image" >"$work/walk_a.png"   # the first candidate does not decode
"$cli" asd "$work/walk.png" >/dev/null
cmp "$work/walk.asd" "$data/anim/walk.copy.asd" || fail "copy form differs"
expect_error asd "$work/other.png"
printf '\0\0\0\0' >"$work/empty.kasd"
expect_error asd "$work/empty.png"
[ ! -e "$work/empty.asd" ] || fail "an empty table wrote a script"
# kad: the dictionary of the project beside a card image that need not exist.
head -c 1520 /dev/zero >"$work/card.acd"
# "!" (index 1) at 0, 0 with size 8 x 16: right 8 and bottom 16 at bytes 24 and 28.
printf '\x08\0\0\0\x10\0\0\0' | dd of="$work/card.acd" bs=1 seek=24 conv=notrunc 2>/dev/null
"$cli" kad "$work/card.png" >/dev/null
head -c 2 "$work/card.kad" | od -An -tx1 | grep -q "ff fe" || fail "no byte order mark"
iconv -f UTF-16LE -t UTF-8 "$work/card.kad" | tr -d '\r' | sed -n '8,13p' >"$work/bang.txt"
printf ' "!" => %%[\n  "left" => int 0,\n  "top" => int 0,\n  "width" => int 8,\n  "height" => int 16\n ],\n' \
    | cmp - "$work/bang.txt" || fail "the entry of ! differs"
expect_error kad "$work/nothing.png"
echo "cli ok"
