# Stages the scripted UI's data folder: cmake -DSOURCE_DIR=... -DDATA_DIR=... -DICON=... -P
file(MAKE_DIRECTORY ${DATA_DIR}/flutter_assets/assets)
file(COPY_FILE ${SOURCE_DIR}/main.ui ${DATA_DIR}/app.so ONLY_IF_DIFFERENT)
file(COPY_FILE ${SOURCE_DIR}/AssetManifest.json ${DATA_DIR}/flutter_assets/AssetManifest.json ONLY_IF_DIFFERENT)
# The window icon is optional: it follows the product's resources/icon.ico when there is one.
if(EXISTS ${ICON})
  file(COPY_FILE ${ICON} ${DATA_DIR}/flutter_assets/assets/icon.ico ONLY_IF_DIFFERENT)
else()
  file(REMOVE ${DATA_DIR}/flutter_assets/assets/icon.ico)
endif()
