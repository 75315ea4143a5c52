// Windows programs: DLLs come from the system folder only.
//
// Windows looks for a DLL that is not a KnownDLL in the program's own folder
// first. A Voltira.exe unpacked into a download folder would then load any
// uxtheme.dll, comctl32.dll or oleacc.dll that landed there unasked, and run
// its code. Before any of the program's own code runs, the process's default
// DLL search is narrowed to the system folder (and the side-by-side store
// that the manifest's common controls version 6 come from), which covers the
// DLLs loaded at first use and the DLLs those DLLs import in turn.
//
// The narrowing runs in a TLS callback: the loader calls it when the process
// starts, before the C runtime's start-up code, the static constructors and
// wWinMain or main.

#include <windows.h>

namespace {

void narrowDllSearch() {
    // SetDefaultDllDirectories is in kernel32 from Windows 8 on, and on
    // Windows 7 with update KB2533623; without it the program would not start
    // at all if it were imported, so it is looked up. Where it is missing,
    // the current folder at least is taken out of the search.
    using SetDefault = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto setDefault = kernel32 != nullptr ? reinterpret_cast<SetDefault>(reinterpret_cast<void*>(
                                                      GetProcAddress(kernel32, "SetDefaultDllDirectories")))
                                                : nullptr;
    if (setDefault == nullptr || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        SetDllDirectoryW(L"");
    }
}

void NTAPI onProcessStart(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH) narrowDllSearch();
}

}  // namespace

// MinGW's run-time gathers the callbacks placed between .CRT$XLA and .CRT$XLZ
// into the executable's TLS directory; XLB puts this one before the thread
// library's.
extern "C" __attribute__((used, section(".CRT$XLB"))) const PIMAGE_TLS_CALLBACK voltiraSystemDllSearch = onProcessStart;
