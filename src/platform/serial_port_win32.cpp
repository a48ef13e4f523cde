// Win32 serial API: CreateFile on \\.\COMn, DCB for 8N1 without flow control (DTR and RTS
// left as the driver opens them), COMMTIMEOUTS for the read time-out.
#include <windows.h>

#include <algorithm>
#include <set>

#include "platform/serial_port.h"

namespace kovarel {
namespace {

std::string system_message(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (length && text) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                              0, nullptr, nullptr);
        out.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), bytes, nullptr,
                            nullptr);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
            out.pop_back();
    } else {
        out = "Windows error " + std::to_string(error);
    }
    if (text) LocalFree(text);
    return out;
}

std::wstring widen(const std::string& text) {
    const int chars = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(chars > 0 ? chars - 1 : 0), L'\0');
    if (chars > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), chars);
    return out;
}

class Win32SerialPort final : public SerialPort {
  public:
    explicit Win32SerialPort(HANDLE handle) : handle_(handle) {}
    ~Win32SerialPort() override { CloseHandle(handle_); }

    ReadResult read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
        if (timeout != current_timeout_) {
            COMMTIMEOUTS timeouts{};
            timeouts.ReadIntervalTimeout = MAXDWORD;
            timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
            timeouts.ReadTotalTimeoutConstant =
                static_cast<DWORD>(std::max<long long>(1, timeout.count()));
            timeouts.WriteTotalTimeoutConstant = 1000;
            if (!SetCommTimeouts(handle_, &timeouts))
                return ReadError{system_message(GetLastError())};
            current_timeout_ = timeout;
        }
        DWORD got = 0;
        if (!ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return ReadError{system_message(GetLastError())};
        return static_cast<std::size_t>(got);
    }

    bool write_all(std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD wrote = 0;
            if (!WriteFile(handle_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                           &wrote, nullptr) ||
                wrote == 0)
                return false;
            done += wrote;
        }
        return true;
    }

    void flush() override { FlushFileBuffers(handle_); }

  private:
    HANDLE handle_;
    std::chrono::milliseconds current_timeout_{-1};
};

} // namespace

OpenResult open_serial_port(const std::string& name, std::uint32_t baud) {
    const std::wstring path = L"\\\\.\\" + widen(name);
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // The port is opened without sharing: a second opener is refused with one of these.
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
            return {nullptr, port_in_use_text(name)};
        return {nullptr, system_message(error)};
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return {nullptr, system_message(error)};
    }
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(handle, &dcb)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return {nullptr, system_message(error)};
    }
    return {std::make_unique<Win32SerialPort>(handle), {}};
}

PortListResult list_serial_ports() {
    std::set<std::string> ports;
    HKEY key;
    // The key exists only while at least one serial port is present.
    const LONG opened =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key);
    if (opened == ERROR_FILE_NOT_FOUND) return {{}, std::nullopt};
    if (opened != ERROR_SUCCESS) return {{}, system_message(static_cast<DWORD>(opened))};
    std::optional<std::string> error;
    for (DWORD index = 0;; ++index) {
        wchar_t value_name[256];
        DWORD name_length = 256;
        wchar_t data[256];
        DWORD data_size = sizeof data;
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, index, value_name, &name_length, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &data_size);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_MORE_DATA) continue; // a name too long to be a COM port
        if (status != ERROR_SUCCESS) {
            error = system_message(static_cast<DWORD>(status));
            break;
        }
        if (type != REG_SZ) continue;
        const std::wstring port(data, wcsnlen(data, data_size / sizeof(wchar_t)));
        const int bytes = WideCharToMultiByte(
            CP_UTF8, 0, port.c_str(), static_cast<int>(port.size()), nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, port.c_str(), static_cast<int>(port.size()), utf8.data(),
                            bytes, nullptr, nullptr);
        ports.insert(utf8);
    }
    RegCloseKey(key);
    if (error) return {{}, std::move(error)};
    return {{ports.begin(), ports.end()}, std::nullopt};
}

} // namespace kovarel
