/*
 * Implements the system calls declared in platform.h twice, for Windows and for POSIX, the branch
 * chosen by _WIN32. Libraries travel as opaque void* handles that must be handed back to
 * librarySymbol and closeLibrary. Paths and arguments cross as UTF-8 and are turned into wide
 * strings through std::filesystem on Windows.
 */
#include "platform.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#else
#include <dlfcn.h>
#include <stdlib.h>
#endif

namespace tavrelle_host {

namespace fs = std::filesystem;

#if defined(_WIN32)

const char* const kPluginFileName = "Tavrelle.dll";

void* openLibrary(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryW(fs::u8path(path).c_str());
    if (!module) {
        // GetLastError is evaluated as the message is built, before any other system call can
        // replace its value.
        error = "LoadLibrary failed with error " + std::to_string(GetLastError());
        return nullptr;
    }
    return reinterpret_cast<void*>(module);
}

void* librarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

std::string makePrivateFolder(const std::string& prefix, std::string& error) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder: " + ec.message();
        return {};
    }
    // create_directory reports false for a name that exists, so a folder
    // another process took is skipped.
    static unsigned serial = 0;
    // Gives up after 1000 names that could not be created.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char name[64];
        // The process id, tick count and a rising serial make each attempt's name differ; e.g.
        // process 4120 at tick 9000 with serial 0 tries prefix + "4120-9000-0".
        std::snprintf(name, sizeof name, "%lu-%llu-%u", GetCurrentProcessId(),
                      static_cast<unsigned long long>(GetTickCount64()), serial++);
        const fs::path folder = temp / fs::u8path(prefix + name);
        if (fs::create_directory(folder, ec))
            return folder.u8string();
    }
    error = "cannot make a folder in " + temp.u8string();
    return {};
}

std::string executableFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length equal to MAX_PATH means the path was cut short, so it is treated as unknown.
    if (length == 0 || length == MAX_PATH)
        return {};
    return fs::path(path).parent_path().u8string();
}

std::vector<std::string> commandLineArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program's own name; a null result from CommandLineToArgvW yields no
    // arguments.
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(fs::path(wide[i]).u8string());
    LocalFree(wide);
    return arguments;
}

#else

const char* const kPluginFileName = "Tavrelle.so";

void* openLibrary(const std::string& path, std::string& error) {
    // RTLD_NOW binds every symbol at load, so an unresolved one fails here rather than on first
    // call; RTLD_LOCAL keeps the plug-in's symbols out of lookups made for libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        error = dlerror();
    return handle;
}

void* librarySymbol(void* library, const char* name) {
    return dlsym(library, name);
}

void closeLibrary(void* library) {
    dlclose(library);
}

std::string makePrivateFolder(const std::string& prefix, std::string& error) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the six X's in the buffer itself, which is why `pattern` is a writable
    // string and is returned as the folder's path.
    if (ec || !mkdtemp(pattern.data())) {
        error = "cannot make a folder in the temporary folder";
        return {};
    }
    return pattern;
}

std::string executableFolder() {
    std::error_code ec;
    // /proc/self/exe is a Linux link; where it does not exist the error code turns into an empty
    // result.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    // With argc 0 the range is empty instead of starting past its end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

#endif

} // namespace tavrelle_host
