#include <plugin_registrants.h>

#include "plugin_support.h"

void ScreenRetrieverPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  RegisterUnimplementedPlugin(registrar, "screen_retriever_plugin", "screen_retriever");
}
