# What an import library says its DLL exports, read with the toolchain's own tools, for the
# runner's build (delay_load.cmake). Run as a script:
#
#   cmake -DMODE=delay-library|import-library -DIMPORT_LIBRARY=<lib> -DDLL_NAME=<name.dll>
#         -DNM=<nm> -DDLLTOOL=<dlltool> -DOUTPUT=<lib.a> -P import_library_exports.cmake
#     a delay-import library (GNU dlltool's -y), or an import library of the dlltool's own
#     kind (-l), of every function that the DLL exports
#   cmake -DMODE=header -DLIBRARIES=<file> (-DNM=<nm> | -DDUMPBIN=<link.exe>)
#         -DOUTPUT=<header> -P import_library_exports.cmake
#     the header of the functions that each library exports, for launcher/ui_libraries.cpp,
#     in the file's order; the file holds one "<name.dll>|<import library>" per line
#
# Only functions count: a DLL's data cannot be bound on first use.
cmake_minimum_required(VERSION 3.19)

# The names of the functions that import_library declares, sorted.
function(import_library_functions import_library out)
  if(DUMPBIN)
    # link.exe /dump lists an import library's exports under "ordinal name", one per line.
    execute_process(COMMAND "${DUMPBIN}" /dump /exports "${import_library}"
      OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "^.*ordinal +name" "" listing "${listing}")
    string(REGEX REPLACE "Summary.*$" "" listing "${listing}")
    string(REGEX MATCHALL "[^ \t\r\n]+" functions "${listing}")
  else()
    # nm shows each function as its code symbol beside its __imp_ pointer; data has the
    # pointer only.
    execute_process(COMMAND "${NM}" "${import_library}"
      OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[ \t][A-TV-Za-z] __imp_[^\r\n]+" pointers "${listing}")
    set(functions)
    foreach(pointer IN LISTS pointers)
      string(REGEX REPLACE "^.* __imp_" "" name "${pointer}")
      string(REGEX MATCH "[ \t][Tt] ${name}(\r?\n|$)" code "${listing}")
      if(code)
        list(APPEND functions "${name}")
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES functions)
  list(SORT functions)
  if(NOT functions)
    message(FATAL_ERROR "${import_library} declares no function")
  endif()
  set(${out} ${functions} PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "delay-library" OR MODE STREQUAL "import-library")
  import_library_functions("${IMPORT_LIBRARY}" functions)
  get_filename_component(folder "${OUTPUT}" DIRECTORY)
  set(definitions "${OUTPUT}.def")
  list(JOIN functions "\n" exports)
  file(WRITE "${definitions}" "LIBRARY \"${DLL_NAME}\"\nEXPORTS\n${exports}\n")
  if(MODE STREQUAL "delay-library")
    set(output_option -y)
  else()
    set(output_option -l)
  endif()
  # dlltool writes its temporary files into the working directory.
  execute_process(COMMAND "${DLLTOOL}" -m i386:x86-64 -d "${definitions}" -D "${DLL_NAME}"
                          ${output_option} "${OUTPUT}"
    WORKING_DIRECTORY "${folder}" COMMAND_ERROR_IS_FATAL ANY)
elseif(MODE STREQUAL "header")
  file(STRINGS "${LIBRARIES}" entries)
  set(arrays "")
  set(rows "")
  set(index 0)
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 dll_name)
    list(GET entry 1 import_library)
    import_library_functions("${import_library}" functions)
    list(TRANSFORM functions PREPEND "    \"")
    list(TRANSFORM functions APPEND "\",\n")
    list(JOIN functions "" names)
    string(APPEND arrays "inline constexpr const char* kUiLibraryFunctions${index}[] = {\n${names}    nullptr};\n")
    string(APPEND rows "    {L\"${dll_name}\", kUiLibraryFunctions${index}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(header "// Written by the build (runner/cmake/import_library_exports.cmake) from the import
// libraries of the libraries that the executable loads on first use, in the order in which the
// window path loads them: the functions each exports.
#ifndef UI_LIBRARY_EXPORTS_H_
#define UI_LIBRARY_EXPORTS_H_

struct UiLibraryExports {
  const wchar_t* file_name;
  const char* const* functions;  // ends with a null pointer
};

${arrays}
inline constexpr UiLibraryExports kUiLibraryExports[] = {
${rows}};

#endif  // UI_LIBRARY_EXPORTS_H_
")
  # Unchanged contents keep the file's time, so that nothing recompiles for nothing.
  file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${header}" @ONLY)
else()
  message(FATAL_ERROR "MODE must be delay-library, import-library or header")
endif()
