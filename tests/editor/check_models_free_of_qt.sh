#!/usr/bin/env bash
# The models, file formats and decoders use no Qt: command-line tools and
# fuzzers build them without it. A link rule alone would not catch an include.
# Pages (*_page.*, *_page_*.*) and what they draw on the canvas (*_preview.*) are Qt.
# The pages' commands (*/commands/) and their base (history/) stand between:
# Qt's undo classes and strings, no widgets.
set -euo pipefail
editor=$1
files=$( (find "$editor"/common "$editor"/anim "$editor"/render/image "$editor"/textbox "$editor"/transition \
    -maxdepth 1 -type f; ls "$editor"/charcard/char_card.* "$editor"/charcard/card_*.*) |
    grep -v '_page[._]\|_preview\.')
if grep -nE '#include <Q|#include "Q' $files; then
    echo "Qt in a model file"
    exit 1
fi
commands=$(find "$editor"/*/commands "$editor"/history -type f)
if grep -nE '#include <Q|#include "Q' $commands | grep -vE '<(QString|QUndoCommand|QUndoStack)>'; then
    echo "more than Qt's undo classes in a command"
    exit 1
fi
# The commands know their document, the history and nothing of the pages.
if grep -nE '#include "\.\./\.\./(shell|forms|render)/|_page\.h"' $commands; then
    echo "a command reaches above its layer"
    exit 1
fi
