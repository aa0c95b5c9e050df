#!/usr/bin/env bash
# tavrelle-preview under Wine (with Tavrelle.dll) writes the same frames,
# pixel for pixel, as the Linux build's tavrelle-preview (with Tavrelle.so):
# every transition, whole frames, bands and single regions.
#   preview_matches_linux.sh LINUX_BIN WINE_PREVIEW WORK
set -euo pipefail
native=$1 wine_preview=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
"$native/tavrelle-sample-images" "$work/images" >/dev/null
images=(--first "$work/images/first.png" --second "$work/images/second.png"
        --images "$work/images" --option time=1000)
ticks=(--ticks 0,1,127,500,999,1000,1200)
runs=(
    "scanline"
    "scanline --band-height 7"
    "blurfade --option blur1=12 --option blur2=5"
    "blurfade --option blur1x=3 --option blur2y=40 --band-height 16"
    "zoomfade --option zoom1=60 --option zoom2=250"
    "zoomfade --option zoom1=0 --band-height 13"
    "3duniversal --option rule=rule"
    "3duniversal --option rule=rule --option type=HSB --option type2=CENTER --band-height 32"
    "blurfade --option blur1=6 --region 10,-5,200,120"
    "3duniversal --option rule=rule --region 100,50,400,300"
)
compared=0
for k in "${!runs[@]}"; do
    read -r -a run <<<"${runs[$k]}"
    args=(--transition "${run[@]}" "${images[@]}" "${ticks[@]}")
    "$native/tavrelle-preview" "${args[@]}" --out "$work/linux_$k" >/dev/null
    "$wine_preview" "${args[@]}" --out "$work/wine_$k" >/dev/null
    for frame in "$work/linux_$k"/frame_*.png; do
        other="$work/wine_$k/$(basename "$frame")"
        if ! "$native/same_pixels" "$frame" "$other"; then
            echo "differs: ${runs[$k]}, $(basename "$frame")"
            exit 1
        fi
        compared=$((compared + 1))
    done
    # Both wrote the same number of frames.
    [ "$(ls "$work/wine_$k" | wc -l)" = "$(ls "$work/linux_$k" | wc -l)" ] ||
        { echo "frame counts differ: ${runs[$k]}"; exit 1; }
done
echo "$compared frames identical"
