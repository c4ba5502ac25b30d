// The stand-in core library's controls (standins/core/README.md): the environment
// variables that set its answers, its call log, and the fixture builds that lack exports.
#ifndef TESTS_SUPPORT_STANDIN_CORE_H_
#define TESTS_SUPPORT_STANDIN_CORE_H_

// File that receives one line per export call.
constexpr wchar_t kCoreLogVariable[] = L"STANDIN_CORE_LOG";
// File in which the core lists the base names of the process's modules when it ends.
constexpr wchar_t kCoreModulesVariable[] = L"STANDIN_CORE_MODULES";
// "null": quillmor_core_main_args answers null.
constexpr wchar_t kCoreAnswerVariable[] = L"STANDIN_CORE_ANSWER";
// The strings of the answer, separated by "|"; an element "<null>" is a null pointer.
constexpr wchar_t kCoreArgsVariable[] = L"STANDIN_CORE_ARGS";
// The count reported instead of the number of strings (for example -2).
constexpr wchar_t kCoreCountVariable[] = L"STANDIN_CORE_COUNT";
// What quillmor_is_disable_installation returns (default 0).
constexpr wchar_t kCoreDisableInstallationVariable[] = L"STANDIN_CORE_DISABLE_INSTALLATION";
// The name get_quillmor_app_name writes.
constexpr wchar_t kCoreAppNameVariable[] = L"STANDIN_CORE_APP_NAME";
// What get_quillmor_app_name returns (default 0 with a name, else 1).
constexpr wchar_t kCoreAppNameResultVariable[] = L"STANDIN_CORE_APP_NAME_RESULT";

// Fixture builds in QUILLMOR_TEST_FIXTURES_DIR, for TempBundle::ReplaceCore.
constexpr wchar_t kCoreWithoutOptionalExports[] = L"libquillmor_without_optional.dll";
constexpr wchar_t kCoreWithoutMainArgs[] = L"libquillmor_without_main_args.dll";
constexpr wchar_t kCoreWithoutFreeCArgs[] = L"libquillmor_without_free_c_args.dll";

#endif  // TESTS_SUPPORT_STANDIN_CORE_H_
