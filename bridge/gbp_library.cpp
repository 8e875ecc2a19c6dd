#include "gbp_library.h"

#include "windows_text.h"

#include <vector>

namespace {

// The bytes of arguments each entry point takes, as a __stdcall export's decoration counts them.
int argumentBytes(bridge::Op op) {
    switch (op) {
    case bridge::Op::InitGBPMode:
        return 4;
    case bridge::Op::EndGBPMode:
        return 0;
    case bridge::Op::ReadNVMFile:
    case bridge::Op::WriteNVMFile:
        return 16;
    case bridge::Op::ClearNVMFile:
    case bridge::Op::GetNVMFileSize:
        return 8;
    }
    return 0;
}

// A library built for __stdcall may export its entry points by the plain name, by the
// compiler's decorated name "_Name@N", or by "Name@N" (a .def file that kept the @N only).
AnyEntryPoint findEntryPoint(HMODULE module, bridge::Op op) {
    const std::string name = bridge::entryPointName(op);
    const std::string bytes = "@" + std::to_string(argumentBytes(op));
    for (const std::string& exported : {name, "_" + name + bytes, name + bytes}) {
        if (const FARPROC found = GetProcAddress(module, exported.c_str()))
            return reinterpret_cast<AnyEntryPoint>(found);
    }
    return nullptr;
}

// The path made absolute, so the library's own folder can be searched for its dependencies.
std::wstring absolutePath(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::vector<wchar_t> full(length);
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return path;
    return std::wstring(full.data(), written);
}

} // namespace

GbpLibrary::~GbpLibrary() {
    if (module_)
        FreeLibrary(module_);
}

bool GbpLibrary::load(const std::wstring& path) {
    // Like the system's own search for a program's DLLs, but from the library's folder: a
    // vendor's gbp.dll may bring libraries of its own beside it.
    module_ = LoadLibraryExW(absolutePath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module_) {
        const DWORD code = GetLastError();
        error_ = "cannot load " + toUtf8(path) + ": Windows error " + std::to_string(code);
        const std::string message = systemMessage(code);
        if (!message.empty())
            error_ += ": " + message;
        return false;
    }
    for (int op = 1; op <= bridge::OpCount; ++op)
        entryPoints_[op - 1] = findEntryPoint(module_, static_cast<bridge::Op>(op));
    return true;
}

AnyEntryPoint GbpLibrary::entryPoint(bridge::Op op) const {
    return entryPoints_[static_cast<std::size_t>(op) - 1];
}

std::uint16_t GbpLibrary::entryPointMask() const {
    std::uint16_t mask = 0;
    for (int op = 1; op <= bridge::OpCount; ++op) {
        if (entryPoints_[op - 1])
            mask |= bridge::maskBit(static_cast<bridge::Op>(op));
    }
    return mask;
}
