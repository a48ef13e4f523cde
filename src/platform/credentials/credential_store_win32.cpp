// The Windows Credential Manager: one generic credential per radio account, target name
// "Kovarel:USER@HOST", kept on this machine for this Windows user. Its calls are local to the
// user's session and do not wait on another program, so they need no time limit of their own.
#include <windows.h>

// After windows.h, whose types it uses.
#include <wincred.h>

#include <string>
#include <vector>

#include "platform/credentials/credential_store.h"

namespace kovarel {
namespace {

std::wstring widen(const std::string& text) {
    const int chars = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(chars > 0 ? chars - 1 : 0, L'\0');
    if (chars > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), chars);
    return out;
}

std::wstring target_name(const CredentialKey& key) {
    return widen("Kovarel:" + key.user + "@" + key.host);
}

std::string system_message(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (length > 0) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                              0, nullptr, nullptr);
        out.assign(bytes > 0 ? bytes : 0, '\0');
        if (bytes > 0)
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), bytes,
                                nullptr, nullptr);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
    }
    if (text) LocalFree(text);
    if (out.empty()) out = "erreur " + std::to_string(code);
    return out;
}

// A logon session without a credential set (a service account, some remote sessions) has no
// store at all; anything else is the store refusing.
CredentialFailure failure_from(DWORD code) {
    const auto kind = code == ERROR_NO_SUCH_LOGON_SESSION ? CredentialFailureKind::NoStore
                                                          : CredentialFailureKind::Refused;
    return {kind, system_message(code)};
}

class CredentialManagerStore final : public CredentialStore {
  public:
    CredentialResult answers() override {
        // Enumerating our own targets touches the credential set without reading a secret.
        DWORD count = 0;
        PCREDENTIALW* found = nullptr;
        if (CredEnumerateW(L"Kovarel:*", 0, &count, &found)) {
            CredFree(found);
            return std::nullopt;
        }
        const DWORD code = GetLastError();
        if (code == ERROR_NOT_FOUND) return std::nullopt;
        return failure_from(code);
    }

    CredentialResult store(const CredentialKey& key, const SecretText& password) override {
        std::wstring target = target_name(key);
        std::wstring user = widen(key.user);
        // The password's UTF-8 bytes as they are: only this program reads them back.
        std::vector<BYTE> blob(password.reveal().begin(), password.reveal().end());
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = target.data();
        credential.UserName = user.data();
        credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
        credential.CredentialBlob = blob.data();
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        const bool written = CredWriteW(&credential, 0);
        const DWORD code = written ? ERROR_SUCCESS : GetLastError();
        SecureZeroMemory(blob.data(), blob.size());
        if (!written) return failure_from(code);
        return std::nullopt;
    }

    CredentialLookup lookup(const CredentialKey& key) override {
        PCREDENTIALW credential = nullptr;
        if (!CredReadW(target_name(key).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
            const DWORD code = GetLastError();
            if (code == ERROR_NOT_FOUND) return NoCredential{};
            return failure_from(code);
        }
        SecretText password(
            std::string_view(reinterpret_cast<const char*>(credential->CredentialBlob),
                             credential->CredentialBlobSize));
        SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
        CredFree(credential);
        return password;
    }

    CredentialResult forget(const CredentialKey& key) override {
        if (CredDeleteW(target_name(key).c_str(), CRED_TYPE_GENERIC, 0)) return std::nullopt;
        const DWORD code = GetLastError();
        if (code == ERROR_NOT_FOUND) return std::nullopt;
        return failure_from(code);
    }
};

} // namespace

std::unique_ptr<CredentialStore> open_system_credential_store(CredentialStoreLimits) {
    return std::make_unique<CredentialManagerStore>();
}

} // namespace kovarel
