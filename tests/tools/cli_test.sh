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

# Pixels of a PNG as "x,y RRGGBBAA" lines, read by a reader of its own (zlib only).
pixels() { python3 "$(dirname "$0")/png_pixels.py" "$1"; }
images=$data/render/images

# decode: BMPs decode to the pixels ImageMagick read from them when the
# fixtures were made (their .expected.png), read back by the other reader.
for f in bmp_rle4.bmp bmp_24.bmp; do
    "$cli" decode "$images/$f" "$work/$f.png" >/dev/null
    pixels "$work/$f.png" >"$work/$f.got"
    pixels "$images/$f.expected.png" >"$work/$f.want"
    [ "$(wc -l <"$work/$f.want")" -eq 231 ] || fail "the fixture $f is not 21 x 11"
    cmp -s "$work/$f.got" "$work/$f.want" || fail "$f decodes to other pixels"
done
# The fixture's first row as it was drawn: black, red, green, blue, ..., grey.
for known in "0,0 000000FF" "1,0 FF0000FF" "3,0 0000FFFF" "8,0 808080FF" "15,0 C0C0C0FF"; do
    grep -qx "$known" "$work/bmp_24.bmp.got" || fail "bmp_24.bmp pixel $known"
done
# Decoding our own output again gives the same file.
"$cli" decode "$work/bmp_rle4.bmp.png" "$work/again.png" >/dev/null
cmp -s "$work/bmp_rle4.bmp.png" "$work/again.png" || fail "decode is not stable"
# --key: the opaque red pixels, and only they, become transparent black.
"$cli" decode "$images/bmp_24.bmp" "$work/keyed.png" --key 0xFFFF0000 >/dev/null
pixels "$work/keyed.png" >"$work/keyed.got"
sed 's/ FF0000FF$/ 00000000/' "$work/bmp_24.bmp.got" >"$work/keyed.want"
cmp -s "$work/keyed.got" "$work/keyed.want" || fail "the colour key changed other pixels"
grep -q " FF0000FF$" "$work/bmp_24.bmp.got" || fail "the fixture has no red to key"
grep -qx "1,0 00000000" "$work/keyed.got" || fail "red at 1,0 is not keyed"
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
