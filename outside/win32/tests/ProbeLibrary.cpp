// A library for the loading tests: one entry point that answers a known number.
extern "C" int probeAnswer() { return 42; }
