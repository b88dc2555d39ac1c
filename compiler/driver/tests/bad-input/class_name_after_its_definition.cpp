// errors: 0050@7 0422@7 0116@10
// The class's own name with a parenthesis right after its definition, before any ";": the
// constructor trial used to begin there with no class current, and the name of a null class
// was read. It now begins no constructor declarator.
struct Tracked {
    Tracked(int = 1);
} Tracked(int);
struct T {
    T();
} T();
int main() { return 0; }
