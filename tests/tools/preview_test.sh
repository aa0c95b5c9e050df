#!/usr/bin/env bash
# tavrelle-preview writes one PNG per tick and rejects bad arguments.
set -euo pipefail
preview=$1 samples=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
"$samples" "$work/images" >/dev/null
"$preview" --transition scanline --first "$work/images/first.png" \
    --second "$work/images/second.png" --option time=1000 --ticks 0,500,1000 \
    --band-height 16 --out "$work/frames" >/dev/null
for k in 000 001 002; do
    test -s "$work/frames/frame_$k.png" || { echo "frame_$k.png missing"; exit 1; }
done
expect_failure() {
    if "$preview" "$@" >/dev/null 2>"$work/err"; then
        echo "succeeded: $*"; exit 1
    fi
    test "$(wc -l <"$work/err")" -ge 1 || { echo "no message for: $*"; exit 1; }
}
expect_failure --transition nothing --first "$work/images/first.png" \
    --second "$work/images/second.png" --option time=10 --ticks 0 --out "$work/x"
expect_failure --transition scanline --first "$work/missing.png" \
    --second "$work/images/second.png" --option time=10 --ticks 0 --out "$work/x"
expect_failure --transition scanline --first "$work/images/first.png" \
    --second "$work/images/second.png" --ticks 0 --out "$work/x"
expect_failure --transition scanline --first "$work/images/first.png" \
    --second "$work/images/second.png" --option time=10 --ticks 0,x --out "$work/x"
expect_failure --bogus
echo "preview ok"
