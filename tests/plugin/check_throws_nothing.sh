#!/usr/bin/env bash
# Nothing thrown leaves the plug-in: it throws nothing itself and calls
# nothing of the C++ library that throws. Its code raises no exception
# (__cxa_throw, __cxa_rethrow), allocates only with the non-throwing
# operator new, and calls none of the library's __throw_* helpers.
set -euo pipefail
found=$(nm -D --undefined-only "$1" | awk '{print $2}' |
    grep -E '^(__cxa_throw|__cxa_rethrow|_Znwm|_Znam|_Znwj|_Znaj|_ZSt[0-9]+__throw_)(@|$)' || true)
if [ -n "$found" ]; then
    echo "the plug-in may throw: it uses"
    echo "$found"
    exit 1
fi
