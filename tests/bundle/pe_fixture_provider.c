/* The provider DLL of the import check's fixture. The build that ships beside the
   importer lacks its second function, as a DLL of an older build would. */
__declspec(dllexport) int PeFixtureFirst(void) { return 1; }
#ifndef PE_FIXTURE_WITHOUT_SECOND
__declspec(dllexport) int PeFixtureSecond(void) { return 2; }
#endif
