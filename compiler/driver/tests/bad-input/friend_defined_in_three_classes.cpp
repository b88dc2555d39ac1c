// errors: 0087@6 0087@8 0087@8
// clang-format off
// A friend function defined again in its class or in another refuses each later body, which
// names the first definition: the body is dropped, and the first definition is listed once.
struct S { friend int get(S *) { return 1; } };
struct T { friend int get(S *) { return 2; } };
struct U {
    friend int get(S *) { return 3; } friend int get(S *) { return 4; }
};
int main() { S s; return get(&s); }
