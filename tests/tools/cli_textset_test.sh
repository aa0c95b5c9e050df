#!/usr/bin/env bash
# quorvale-cli textset: the golden files through the command line, and its
# errors.
set -euo pipefail
cli=$1 data=$2/textbox work=$3
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
expect_error() {
    if "$cli" "$@" >/dev/null 2>"$work/err"; then fail "succeeded: $*"; fi
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line for: $* ($(cat "$work/err"))"
}

# Each golden folder on the canvas its expected file was made for.
for entry in msgnormal:800x600 frames: tail: extra_comment: small_on_canvas:800x600 \
    after_return: between_styles:; do
    case=${entry%%:*} canvas=${entry#*:}
    "$cli" textset "$data/$case/input.ks" "$work/$case.ks" ${canvas:+--canvas "$canvas"} >/dev/null
    cmp "$work/$case.ks" "$data/$case/expected.ks" || fail "$case differs"
done
# Without --canvas the canvas is 640 x 480: the same file's style without a
# size gets 640 x 480 there, where the golden file's got 800 x 600.
"$cli" textset "$data/small_on_canvas/input.ks" "$work/default.ks" >/dev/null
iconv -f UTF-16LE -t UTF-8 "$work/default.ks" | grep -q 'left=10 top=20 width=640 height=480 ' ||
    fail "640x480 file on the default canvas"
# A file written reads back to the same bytes.
for case in after_return between_styles; do
    "$cli" textset "$work/$case.ks" "$work/$case.again.ks" >/dev/null
    cmp "$work/$case.ks" "$work/$case.again.ks" || fail "$case read back differs"
done
# OUT may be IN: the file is replaced whole.
cp "$data/tail/input.ks" "$work/same.ks"
"$cli" textset "$work/same.ks" "$work/same.ks" >/dev/null
cmp "$work/same.ks" "$data/tail/expected.ks" || fail "rewriting in place"

printf '\xff\xfe;\0n\0o\0 \0s\0i\0z\0e\0' >"$work/nosize.ks"
expect_error textset "$work/nosize.ks" "$work/x.ks"
[ ! -e "$work/x.ks" ] || fail "a file without resolution was written"
iconv -f UTF-8 -t UTF-8 "$data/msgnormal/input.txt" >"$work/utf8.ks"  # not UTF-16LE
expect_error textset "$work/utf8.ks" "$work/x.ks"
expect_error textset "$work/missing.ks" "$work/x.ks"
expect_error textset "$data/msgnormal/input.ks" "$work/no/such/folder/x.ks"
expect_error textset "$data/msgnormal/input.ks" "$work/x.ks" --canvas 700x500
expect_error textset "$data/msgnormal/input.ks"
echo "cli textset ok"
