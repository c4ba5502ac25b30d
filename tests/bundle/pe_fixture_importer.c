/* The importer of the import check's fixture: binds both functions of the provider at
   load time. It is only read, never run. */
__declspec(dllimport) int PeFixtureFirst(void);
__declspec(dllimport) int PeFixtureSecond(void);

int main(void) { return PeFixtureFirst() + PeFixtureSecond(); }
