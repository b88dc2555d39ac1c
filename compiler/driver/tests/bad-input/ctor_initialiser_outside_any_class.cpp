// errors: 0422@8 0673@11
// A constructor that the recovery after a broken member body leaves outside any class, with a
// member initialiser naming a class: it is neither a base nor a member, and looking it up among
// the bases of no class read a null class.

struct A struct B {
    B() {
        f {}
    }
    t(const) {}
    B(const) : A() {}
}
