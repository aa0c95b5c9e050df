#!/usr/bin/env bash
# Nothing thrown leaves the plug-in: it throws nothing itself and calls
# nothing of the C++ library that throws. Its code raises no exception
# (__cxa_throw, __cxa_rethrow, __cxa_allocate_exception; nor those of a
# failed dynamic_cast or typeid, __cxa_bad_cast and __cxa_bad_typeid, or of
# a bad array length in new[], __cxa_throw_bad_array_new_length), allocates
# only with the non-throwing operator new, and calls none of the library's
# __throw_* helpers.
#   check_throws_nothing.sh PLUGIN.so
#       the shared object's undefined symbols
#   check_throws_nothing.sh --objects NM FILE...
#       the undefined symbols of the plug-in's static library and objects,
#       read with NM (a DLL carries the compiler's runtime inside, so its
#       own code is checked before linking); a FILE may be a ;-list
set -euo pipefail
if [ "$1" = --objects ]; then
    nm=$2
    shift 2
    files=()
    for argument in "$@"; do
        IFS=';' read -r -a parts <<<"$argument"
        files+=("${parts[@]}")
    done
    symbols=$("$nm" --undefined-only "${files[@]}" | awk 'NF == 2 {print $2}')
else
    symbols=$(nm -D --undefined-only "$1" | awk '{print $2}')
fi
# 32-bit Windows names carry a leading underscore; operator new takes
# unsigned int (j), unsigned long (m) or unsigned long long (y).
pattern='^_?(__cxa_throw(_bad_array_new_length)?|__cxa_rethrow|__cxa_bad_(cast|typeid)'
pattern+='|__cxa_allocate_exception|_Zn[wa][jmy]|_ZSt[0-9]+__throw_)(@|$)'
found=$(grep -E "$pattern" <<<"$symbols" | sort -u || true)
if [ -n "$found" ]; then
    echo "the plug-in may throw: it uses"
    echo "$found"
    exit 1
fi
