#!/usr/bin/env bash
# Makes the image fixtures with Debian's ImageMagick (apt-get install
# imagemagick) and writes beside each the PNG that ImageMagick decodes it to
# (RGBA, 8 bits a channel): the editor's decoders must give the same pixels.
# Run from tests/data/render/images; the files are committed.
set -euo pipefail
rm -f ./*.png ./*.bmp ./*.jpg
expect() { convert "$1" -depth 8 "PNG32:$1.expected.png"; }
# For BMPs the expected pixels come from the source picture: ImageMagick reads
# a palette's reserved byte and the fourth byte of 32-bit BI_RGB pixels as
# alpha, where BMP gives them no meaning (the pixels are opaque).
expect_source() { convert "$1" -depth 8 "PNG32:$2.expected.png"; }

# Sources: 16 colours; 2 colours; grey steps; colours with alpha.
convert -size 16x1 xc:black \
    -fill '#FF0000' -draw 'point 1,0' -fill '#00FF00' -draw 'point 2,0' \
    -fill '#0000FF' -draw 'point 3,0' -fill '#FFFF00' -draw 'point 4,0' \
    -fill '#FF00FF' -draw 'point 5,0' -fill '#00FFFF' -draw 'point 6,0' \
    -fill '#FFFFFF' -draw 'point 7,0' -fill '#808080' -draw 'point 8,0' \
    -fill '#800000' -draw 'point 9,0' -fill '#008000' -draw 'point 10,0' \
    -fill '#000080' -draw 'point 11,0' -fill '#808000' -draw 'point 12,0' \
    -fill '#800080' -draw 'point 13,0' -fill '#008080' -draw 'point 14,0' \
    -fill '#C0C0C0' -draw 'point 15,0' -write mpr:strip +delete \
    -size 21x11 tile:mpr:strip -roll +0+0 -depth 8 colors16.png.src.png
convert colors16.png.src.png \( +clone -flop \) -append -crop 21x11+0+0 +repage -depth 8 colors16.png.src.png
convert colors16.png.src.png -crop 8x11+0+0 +repage -write mpr:eight +delete \
    -size 21x11 tile:mpr:eight -depth 8 colors8.png.src.png   # channels 0 or 255 only
convert colors16.png.src.png \( -size 21x11 gradient:'#102030'-'#F0E0D0' \) -append \
    -depth 8 colors40.png.src.png                              # more than 16 colours
convert -size 13x9 pattern:checkerboard -monochrome -depth 8 two.png.src.png
convert -size 1x17 gradient:black-white -rotate 90 -scale 100%x500% -depth 8 grey.png.src.png
convert -size 11x7 gradient:'#FF000000'-'#00FF80FF' -depth 8 alpha.png.src.png

# PNG: every colour type and depth.
convert two.png.src.png -depth 1 -define png:color-type=0 png_grey1.png
convert grey.png.src.png -depth 2 -define png:color-type=0 png_grey2.png
convert grey.png.src.png -depth 4 -define png:color-type=0 png_grey4.png
convert grey.png.src.png -depth 8 -define png:color-type=0 png_grey8.png
convert grey.png.src.png -depth 16 -define png:color-type=0 png_grey16.png  # k * 257
convert alpha.png.src.png -colorspace gray -depth 8 -define png:color-type=4 png_greyalpha8.png
convert alpha.png.src.png -colorspace gray -depth 8 greyalpha.png.src.png
convert greyalpha.png.src.png -depth 16 -define png:color-type=4 png_greyalpha16.png
# 8-bit sources written as 16 bits hold k * 257: every way of reducing 16
# bits to 8 gives k back.
convert colors16.png.src.png -depth 8 -define png:color-type=2 png_rgb8.png
convert colors16.png.src.png -depth 16 -define png:color-type=2 png_rgb16.png
convert alpha.png.src.png -depth 8 -define png:color-type=6 png_rgba8.png
convert alpha.png.src.png -depth 16 -define png:color-type=6 png_rgba16.png
convert two.png.src.png -define png:color-type=3 -define png:bit-depth=1 png_palette1.png
convert colors16.png.src.png -define png:color-type=3 -define png:bit-depth=4 png_palette4.png
convert colors16.png.src.png -define png:color-type=3 -define png:bit-depth=8 png_palette8.png
convert colors16.png.src.png -transparent '#FF0000' -define png:color-type=3 png_palette_trns.png
convert colors16.png.src.png -interlace PNG png_interlaced.png

# BMP: every depth, bit fields, RLE, the old core header.
convert two.png.src.png -type palette -depth 1 BMP3:bmp_1.bmp
convert colors16.png.src.png -type palette -compress none BMP3:bmp_16colours8.bmp
convert colors40.png.src.png -type palette -compress none BMP3:bmp_8.bmp
convert colors40.png.src.png -type palette -compress RLE BMP3:bmp_rle8.bmp
convert colors8.png.src.png -type truecolor -define bmp:subtype=RGB555 bmp_16_555.bmp
convert colors8.png.src.png -type truecolor -define bmp:subtype=RGB565 bmp_16_565.bmp
convert colors16.png.src.png -type truecolor BMP3:bmp_24.bmp
convert colors16.png.src.png -type truecolor BMP2:bmp_24_core.bmp
convert alpha.png.src.png -define bmp:format=bmp4 -type truecoloralpha bmp_32_alpha.bmp

# JPEG: grey, colour and CMYK.
convert colors16.png.src.png -colorspace gray -quality 90 jpeg_grey.jpg
convert colors16.png.src.png -quality 90 jpeg_rgb.jpg
convert colors16.png.src.png -colorspace CMYK -quality 90 jpeg_cmyk.jpg

# RLE4, top-down rows and 32-bit pixels without alpha, which ImageMagick
# does not write, by our own script.
python3 ../make_bmp_variants.py bmp_16colours8.bmp bmp_4.bmp bmp_rle4.bmp bmp_24.bmp \
    bmp_24_topdown.bmp bmp_32_rgb.bmp
rm bmp_16colours8.bmp

for f in png_*.png jpeg_*.jpg; do expect "$f"; done
for f in bmp_1.bmp; do expect_source two.png.src.png "$f"; done
for f in bmp_8.bmp bmp_rle8.bmp; do expect_source colors40.png.src.png "$f"; done
for f in bmp_16_555.bmp bmp_16_565.bmp; do expect_source colors8.png.src.png "$f"; done
for f in bmp_4.bmp bmp_rle4.bmp bmp_24.bmp bmp_24_core.bmp bmp_24_topdown.bmp bmp_32_rgb.bmp; do
    expect_source colors16.png.src.png "$f"
done
expect_source alpha.png.src.png bmp_32_alpha.bmp
rm -f ./*.src.png
