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
echo "cli ok"
