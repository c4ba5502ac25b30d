// The OLE drop target that the package registers on the view: it tells the UI what is
// dragged over the view and dropped on it, on the package's channel.
#ifndef FLUTTER_PLUGIN_DESKTOP_DROP_DROP_TARGET_H_
#define FLUTTER_PLUGIN_DESKTOP_DROP_DROP_TARGET_H_

#include <windows.h>
#include <ole2.h>

#include <flutter/encodable_value.h>
#include <flutter/method_channel.h>

// Tells the UI "entered" and "updated" with the point ([x, y], the view's logical pixels),
// "exited", and "performOperation" with the dropped files' paths; accepts only files
// (CF_HDROP), as copies. Reference-counted as COM objects are; made with one reference.
// `view` and `channel` must outlive it.
class DropTarget final : public IDropTarget {
 public:
  DropTarget(HWND view, flutter::MethodChannel<flutter::EncodableValue>* channel);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

 private:
  // Goes with its last reference only.
  ~DropTarget() = default;

  void Tell(const char* method, flutter::EncodableValue arguments);
  flutter::EncodableValue PointInView(POINTL point) const;

  LONG references = 1;
  HWND view;
  flutter::MethodChannel<flutter::EncodableValue>* channel;
  bool carries_files = false;
};

#endif  // FLUTTER_PLUGIN_DESKTOP_DROP_DROP_TARGET_H_
