// What the stand-in engine needs from the operating system: loading the
// plug-in's library, a private folder for its copy, where the running
// program lies and its arguments. POSIX (dlopen) and Windows (LoadLibrary)
// forms. Paths and arguments are UTF-8 text on both.
#pragma once

#include <string>
#include <vector>

namespace tavrelle_host {

/// The plug-in's file name on this system: "Tavrelle.so" or "Tavrelle.dll".
extern const char* const kPluginFileName;

/// Loads a shared library; null with a reason on failure.
void* openLibrary(const std::string& path, std::string& error);
/// The address of an exported function, or null.
void* librarySymbol(void* library, const char* name);
void closeLibrary(void* library);

/// Makes a new, empty folder in the system's temporary folder whose name
/// begins with `prefix`; empty with a reason on failure.
std::string makePrivateFolder(const std::string& prefix, std::string& error);

/// The folder of the running program, or "" when the system does not say.
std::string executableFolder();

/// The program's arguments after its name, as UTF-8 (on Windows taken from
/// the wide command line, so that any file name comes through).
std::vector<std::string> commandLineArguments(int argc, char** argv);

} // namespace tavrelle_host
