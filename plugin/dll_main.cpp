// The DLL's entry routine: the plug-in has nothing to do on load or unload
// (V2Link and V2Unlink do the work), so it only reports success.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
