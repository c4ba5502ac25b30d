/*
 * Gives plugins access to their engine through a registrar. A registrar holds little itself:
 * messenger, texture registrar, view and window procedure delegates all live in the engine it
 * points to, so registrars of one engine share them. The pointers handed out add no reference and
 * are null for a null registrar.
 */
#include <algorithm>

#include <flutter_windows.h>

#include "engine.h"

FlutterDesktopMessengerRef FlutterDesktopPluginRegistrarGetMessenger(FlutterDesktopPluginRegistrarRef registrar) {
  return registrar != nullptr ? registrar->engine->messenger : nullptr;
}

FlutterDesktopTextureRegistrarRef FlutterDesktopRegistrarGetTextureRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  return registrar != nullptr ? &registrar->engine->texture_registrar : nullptr;
}

// Holds one callback, the last one set; null clears it. FlutterDesktopEngineDestroy calls it while
// the engine object still exists.
void FlutterDesktopPluginRegistrarSetDestructionHandler(FlutterDesktopPluginRegistrarRef registrar,
                                                        FlutterDesktopOnPluginRegistrarDestroyed callback) {
  if (registrar != nullptr) {
    registrar->destruction_handler = callback;
  }
}

FlutterDesktopViewRef FlutterDesktopPluginRegistrarGetView(FlutterDesktopPluginRegistrarRef registrar) {
  return registrar != nullptr ? registrar->engine->view : nullptr;
}

FlutterDesktopViewRef FlutterDesktopPluginRegistrarGetViewById(FlutterDesktopPluginRegistrarRef registrar,
                                                               FlutterDesktopViewId view_id) {
  // An engine has at most its implicit view.
  return view_id == kImplicitViewId ? FlutterDesktopPluginRegistrarGetView(registrar) : nullptr;
}

void FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(FlutterDesktopPluginRegistrarRef registrar,
                                                                     FlutterDesktopWindowProcCallback delegate,
                                                                     void* user_data) {
  if (registrar == nullptr || delegate == nullptr) {
    return;
  }
  auto& delegates = registrar->engine->window_proc_delegates;
  // The callback alone identifies a delegate, across all registrars of the engine. Registering one
  // callback with data A and then with data B leaves one entry, in its old place, with data B.
  auto existing = std::find_if(delegates.begin(), delegates.end(),
                               [delegate](const auto& entry) { return entry.callback == delegate; });
  if (existing != delegates.end()) {
    existing->user_data = user_data;
  } else {
    delegates.push_back({delegate, user_data});
  }
}

void FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(FlutterDesktopPluginRegistrarRef registrar,
                                                                       FlutterDesktopWindowProcCallback delegate) {
  if (registrar == nullptr) {
    return;
  }
  auto& delegates = registrar->engine->window_proc_delegates;
  // Registration keeps callbacks unique, so this removes at most one entry; the others keep their
  // order, and an unknown callback changes nothing.
  delegates.erase(std::remove_if(delegates.begin(), delegates.end(),
                                 [delegate](const auto& entry) { return entry.callback == delegate; }),
                  delegates.end());
}
