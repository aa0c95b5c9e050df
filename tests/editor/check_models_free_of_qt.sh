#!/usr/bin/env bash
# The models, file formats and decoders use no Qt: command-line tools and
# fuzzers build them without it. A link rule alone would not catch an include.
# Pages (*_page.*, *_page_*.*) and what they draw on the canvas (*_preview.*) are Qt.
set -euo pipefail
editor=$1
files=$(ls "$editor"/common/* "$editor"/anim/* "$editor"/render/image/* \
    "$editor"/charcard/char_card.* "$editor"/charcard/card_files.* \
    "$editor"/textbox/* 2>/dev/null |
    grep -v '_page[._]\|_preview\.')
if grep -nE '#include <Q|#include "Q' $files; then
    echo "Qt in a model file"
    exit 1
fi
