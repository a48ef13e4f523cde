// Windows: the common item dialog (IFileOpenDialog), on a thread with its own COM apartment.
#include "platform/file_dialog.h"

#include <windows.h>

#include <shobjidl.h>

namespace kovarel {

namespace {

std::wstring wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
    return out;
}

std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

template <typename T> struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
};

} // namespace

std::optional<std::string> choose_file_to_open(const std::string& filter_name,
                                               const std::string& extension) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::optional<std::string> chosen;
    {
        Released<IFileOpenDialog> dialog;
        if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog.p)))) {
            const std::wstring name = wide(filter_name);
            const std::wstring pattern = wide("*." + extension);
            const COMDLG_FILTERSPEC filter{name.c_str(), pattern.c_str()};
            dialog.p->SetFileTypes(1, &filter);
            DWORD options = 0;
            dialog.p->GetOptions(&options);
            dialog.p->SetOptions(options | FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM);
            Released<IShellItem> item;
            if (SUCCEEDED(dialog.p->Show(nullptr)) && SUCCEEDED(dialog.p->GetResult(&item.p))) {
                PWSTR path = nullptr;
                if (SUCCEEDED(item.p->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
                    chosen = utf8(path);
                    CoTaskMemFree(path);
                }
            }
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return chosen;
}

} // namespace kovarel
