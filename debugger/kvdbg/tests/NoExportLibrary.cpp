// A shared library that loads but is no target library: it has no DllGetTargetLibrary.
extern "C" int notATargetLibrary() { return 1; }
