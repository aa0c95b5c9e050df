#!/usr/bin/env bash
# The plug-in exports V2Link and V2Unlink and nothing else.
set -euo pipefail
exports=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$exports" != "V2Link V2Unlink " ]; then
    echo "unexpected exports: $exports"
    exit 1
fi
