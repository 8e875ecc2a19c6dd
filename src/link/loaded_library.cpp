/*
 * Loads a link library into this process with the platform's loader and looks up its entry points
 * by name. load releases any earlier handle first. entryPoints looks up each of the six and leaves
 * a missing one null. The destructor and unload close the handle once and clear it, so a second
 * unload does nothing.
 */
#include "link/loaded_library.h"

#include "platform/path_text.h"

#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

void* findSymbol(void* handle, const std::string& name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name.c_str()));
#else
    return dlsym(handle, name.c_str());
#endif
}

// An entry point by its plain name; on Windows also by the names a stdcall export may carry.
template <typename Fn> Fn entryPoint(void* handle, const char* name, int argumentBytes) {
    std::vector<std::string> names{name};
#if defined(_WIN32)
    // The suffix is the byte count of the arguments. ReadNVMFile, with 16, is also tried as
    // _ReadNVMFile@16 and then as ReadNVMFile@16, after its plain name.
    const std::string decoration = "@" + std::to_string(argumentBytes);
    names.push_back("_" + std::string(name) + decoration);
    names.push_back(std::string(name) + decoration);
#else
    (void)argumentBytes;
#endif
    // The first name found wins; if none is found, the entry point stays null.
    for (const std::string& candidate : names) {
        if (void* found = findSymbol(handle, candidate))
            return reinterpret_cast<Fn>(found);
    }
    return nullptr;
}

} // namespace

LoadedLibrary::~LoadedLibrary() {
    unload();
}

bool LoadedLibrary::load(const std::string& name, std::string& failure) {
    unload();
#if defined(_WIN32)
    handle_ = reinterpret_cast<void*>(LoadLibraryW(wideText(name).c_str()));
    if (!handle_)
        failure = "the system could not load it (error " + std::to_string(GetLastError()) + ")";
#else
    // RTLD_NOW resolves every symbol at load, so a library with a missing dependency fails here
    // with the loader's reason rather than at a later call. RTLD_LOCAL keeps its symbols from
    // libraries loaded after it.
    handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        // dlerror may give null, so a general reason is used in its place.
        const char* error = dlerror();
        failure = error ? error : "the system could not load it";
    }
#endif
    return handle_ != nullptr;
}

GbpEntryPoints LoadedLibrary::entryPoints() const {
    GbpEntryPoints found;
    // Without a handle, every entry point stays null.
    if (!handle_)
        return found;
    found.InitGBPMode = entryPoint<InitGBPModeFn>(handle_, "InitGBPMode", 4);
    found.EndGBPMode = entryPoint<EndGBPModeFn>(handle_, "EndGBPMode", 0);
    found.ReadNVMFile = entryPoint<ReadNVMFileFn>(handle_, "ReadNVMFile", 16);
    found.WriteNVMFile = entryPoint<WriteNVMFileFn>(handle_, "WriteNVMFile", 16);
    found.ClearNVMFile = entryPoint<ClearNVMFileFn>(handle_, "ClearNVMFile", 8);
    found.GetNVMFileSize = entryPoint<GetNVMFileSizeFn>(handle_, "GetNVMFileSize", 8);
    return found;
}

void LoadedLibrary::unload() {
    if (!handle_)
        return;
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
    handle_ = nullptr;
}
