#include "ui_drop.h"

#include <ole2.h>
#include <shlobj.h>

#include <cstring>

namespace {

// Where OLE keeps a window's registered drop target for drags inside its process; a drag
// source finds the target there, and so does this one.
constexpr wchar_t kDropTargetProperty[] = L"OleDropTargetInterface";

// A data object that holds one file list. Lives on the stack of DropFilesOnView; the target
// takes references only while it handles a call.
class FileListData final : public IDataObject {
 public:
  explicit FileListData(const std::vector<std::wstring>& paths) : paths(paths) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&references)); }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (medium == nullptr || QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    HGLOBAL list = FileList();
    if (list == nullptr) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = list;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return format != nullptr && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) != 0
               ? S_OK
               : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out != nullptr) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  // DROPFILES, then each path and its NUL, then one more NUL; the receiver frees it.
  HGLOBAL FileList() const {
    size_t characters = 1;
    for (const std::wstring& path : paths) characters += path.size() + 1;
    HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    auto* header = list != nullptr ? static_cast<DROPFILES*>(GlobalLock(list)) : nullptr;
    if (header == nullptr) {
      if (list != nullptr) GlobalFree(list);
      return nullptr;
    }
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& path : paths) {
      std::memcpy(text, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
      text += path.size() + 1;
    }
    GlobalUnlock(list);
    return list;
  }

  LONG references = 1;
  const std::vector<std::wstring>& paths;
};

const char* EffectName(DWORD effect) {
  if (effect & DROPEFFECT_COPY) return "copy";
  if (effect & DROPEFFECT_MOVE) return "move";
  if (effect & DROPEFFECT_LINK) return "link";
  return "none";
}

}  // namespace

std::string DropFilesOnView(HWND view, const std::vector<std::wstring>& paths) {
  auto* target = view != nullptr ? static_cast<IDropTarget*>(GetPropW(view, kDropTargetProperty)) : nullptr;
  if (target == nullptr) {
    return "no-target";
  }
  RECT client{};
  GetClientRect(view, &client);
  POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  ClientToScreen(view, &centre);
  const POINTL point{centre.x, centre.y};
  FileListData data(paths);
  target->AddRef();
  constexpr DWORD kOffered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  DWORD effect = kOffered;
  target->DragEnter(&data, MK_LBUTTON, point, &effect);
  if (effect != DROPEFFECT_NONE) {
    effect = kOffered;
    target->DragOver(MK_LBUTTON, point, &effect);
  }
  if (effect != DROPEFFECT_NONE) {
    effect = kOffered;
    target->Drop(&data, 0, point, &effect);
  } else {
    target->DragLeave();
  }
  target->Release();
  return EffectName(effect);
}
