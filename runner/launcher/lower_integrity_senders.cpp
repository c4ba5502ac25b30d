#include "launcher/lower_integrity_senders.h"

#include "win32/owned_handles.h"
#include "win32/system_library.h"
#include "window/bring_forward_request.h"

namespace {

using OpenProcessTokenFunction = BOOL(WINAPI*)(HANDLE process, DWORD access, HANDLE* token);
using GetTokenInformationFunction = BOOL(WINAPI*)(HANDLE token, TOKEN_INFORMATION_CLASS kind,
                                                  void* information, DWORD size, DWORD* needed);
using GetSidSubAuthorityCountFunction = UCHAR*(WINAPI*)(PSID sid);
using GetSidSubAuthorityFunction = DWORD*(WINAPI*)(PSID sid, DWORD index);

// The messages of a hand-over.
constexpr UINT kHandOverMessages[] = {WM_NULL, WM_COPYDATA, kBringForwardRequest};

}  // namespace

DWORD ProcessIntegrityLevel() {
  // The token functions live in advapi32, which the window path has loaded already (COM
  // needs it): bound here at run time, not at every launch's start.
  UniqueModule security(LoadSystemLibrary(L"advapi32.dll"));
  auto open_token = FunctionIn<OpenProcessTokenFunction>(security.Get(), "OpenProcessToken");
  auto get_information =
      FunctionIn<GetTokenInformationFunction>(security.Get(), "GetTokenInformation");
  auto sub_authority_count =
      FunctionIn<GetSidSubAuthorityCountFunction>(security.Get(), "GetSidSubAuthorityCount");
  auto sub_authority = FunctionIn<GetSidSubAuthorityFunction>(security.Get(), "GetSidSubAuthority");
  HANDLE raw_token = nullptr;
  if (open_token == nullptr || get_information == nullptr || sub_authority_count == nullptr ||
      sub_authority == nullptr || !open_token(GetCurrentProcess(), TOKEN_QUERY, &raw_token)) {
    return SECURITY_MANDATORY_MEDIUM_RID;
  }
  UniqueKernelHandle token(raw_token);
  // A label: the structure and its SID, which is far smaller than this.
  alignas(TOKEN_MANDATORY_LABEL) BYTE buffer[128];
  DWORD size = 0;
  if (!get_information(token.Get(), TokenIntegrityLevel, buffer, sizeof(buffer), &size)) {
    return SECURITY_MANDATORY_MEDIUM_RID;
  }
  const PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
  const UCHAR count = *sub_authority_count(sid);
  return count == 0 ? SECURITY_MANDATORY_MEDIUM_RID : *sub_authority(sid, count - 1u);
}

void AllowHandOverFromLowerIntegrity(HWND own_window, const IntegrityLevelFunction& integrity) {
  if (integrity() <= SECURITY_MANDATORY_MEDIUM_RID) return;
  // The window's own filter, never the process's: other windows stay as isolated as they were.
  for (UINT message : kHandOverMessages) {
    ChangeWindowMessageFilterEx(own_window, message, MSGFLT_ALLOW, nullptr);
  }
}
