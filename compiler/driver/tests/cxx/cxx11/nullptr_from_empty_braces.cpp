// An object of the null pointer type initialised from empty braces holds the null pointer.
typedef decltype(nullptr) null_t;
null_t global = {};
int main() {
    null_t local = {};
    static null_t kept = {};
    int *p = local;
    const char *q = kept;
    if (p != 0 || q != 0)
        return 1;
    int *r = global;
    return r == 0 ? 0 : 2;
}
