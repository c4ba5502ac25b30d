#include "drop_target.h"

#include <shellapi.h>

#include <flutter_windows.h>

#include <memory>
#include <string>
#include <utility>

namespace {

using Value = flutter::EncodableValue;

constexpr double kDefaultDpi = 96.0;

FORMATETC FileListFormat() {
  return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

bool CarriesFiles(IDataObject* data) {
  FORMATETC format = FileListFormat();
  return data != nullptr && data->QueryGetData(&format) == S_OK;
}

std::string WideToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

flutter::EncodableList PathsOf(IDataObject* data) {
  flutter::EncodableList paths;
  FORMATETC format = FileListFormat();
  STGMEDIUM medium{};
  if (data == nullptr || FAILED(data->GetData(&format, &medium))) return paths;
  if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
      DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
      paths.emplace_back(WideToUtf8(path));
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return paths;
}

}  // namespace

DropTarget::DropTarget(HWND view, flutter::MethodChannel<Value>* channel) : view(view), channel(channel) {}

HRESULT STDMETHODCALLTYPE DropTarget::QueryInterface(REFIID id, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references)); }

ULONG STDMETHODCALLTYPE DropTarget::Release() {
  LONG left = InterlockedDecrement(&references);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  carries_files = CarriesFiles(data);
  if (effect != nullptr) *effect = carries_files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  Tell("entered", PointInView(point));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  if (effect != nullptr) *effect = carries_files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  Tell("updated", PointInView(point));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() {
  Tell("exited", Value());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  bool takes_it = CarriesFiles(data);
  if (effect != nullptr) *effect = takes_it ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (takes_it) Tell("performOperation", Value(PathsOf(data)));
  return S_OK;
}

void DropTarget::Tell(const char* method, Value arguments) {
  channel->InvokeMethod(method, std::make_unique<Value>(std::move(arguments)));
}

Value DropTarget::PointInView(POINTL point) const {
  POINT client{point.x, point.y};
  ScreenToClient(view, &client);
  UINT dpi = FlutterDesktopGetDpiForHWND(view);
  double scale = (dpi != 0 ? dpi : kDefaultDpi) / kDefaultDpi;
  return Value(flutter::EncodableList{Value(client.x / scale), Value(client.y / scale)});
}
