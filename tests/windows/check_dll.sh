#!/usr/bin/env bash
# The Windows DLL exports exactly V2Link and V2Unlink, by those plain names,
# and it and the other programs given import only Windows' own DLLs: the
# compiler's runtime (libgcc_s, libstdc++, libwinpthread) and zlib are
# linked in.
#   check_dll.sh OBJDUMP Tavrelle.dll [PROGRAM.exe...]
set -euo pipefail
objdump=$1 dll=$2
shift 2
status=0

# The export table lists "[Ordinal] Name" lines after "[Ordinal/Name Pointer] Table".
exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | tail -n +2 |
    grep -o '\] .*' | cut -c3- | sort | tr '\n' ' ')
if [ "$exports" != "V2Link V2Unlink " ]; then
    echo "$dll exports: $exports (want V2Link V2Unlink)"
    status=1
fi

# On 32-bit x86 both use the engine's calling convention, __stdcall: their
# symbols carry the bytes of arguments the function pops (V2Link@4).
if "$objdump" -f "$dll" | grep -q "pei-i386"; then
    symbols=$("${objdump%objdump}nm" "$dll")
    for symbol in _V2Link@4 _V2Unlink@0; do
        if ! grep -q " T $symbol\$" <<<"$symbols"; then
            echo "$dll has no $symbol: not __stdcall"
            status=1
        fi
    done
fi

for file in "$dll" "$@"; do
    imports=$("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p' | sort -u)
    [ -n "$imports" ] || { echo "$file: no import table found"; status=1; }
    for name in $imports; do
        case "${name,,}" in
        kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll) ;;
        *) echo "$file imports $name, which is not a Windows DLL"; status=1 ;;
        esac
    done
done
exit $status
