// errors: 0235@6 0364@7 0234@8 0231@9
// Allocation and deallocation functions declared static in a class are checked as the others
// are; a new expression never reaches one whose size parameter has another type.
typedef decltype(sizeof(int)) size_t;
struct Pooled {
    static void *operator new[](int n) { return 0; }
    static void operator delete(int *p) {}
    static int operator delete[](void *p) { return 0; }
    static bool operator!();
};
int main() {
    Pooled *row = new Pooled[3];
    return row != 0;
}
