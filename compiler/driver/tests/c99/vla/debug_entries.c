/* VLAs whose debug entries share types and slots: sibling scopes reusing one stack slot, a VLA
   after another in one scope, element types qualified, pointers and structures, a VLA type
   named by a typedef and by a pointer to it, beside a static local and an enumeration */
struct cell {
    int key;
    short mark;
};
enum { kRows = 3 };
static int shared(int n) {
    static int calls;
    int total = ++calls;
    {
        volatile int v[n];
        for (int i = 0; i < n; i++)
            v[i] = i + 1;
        total += v[n - 1];
    }
    {
        struct cell c[n + 1];
        int *p[n];
        for (int i = 0; i < n; i++) {
            c[i].key = i * 3;
            c[i].mark = (short)-i;
            p[i] = &c[i].key;
        }
        c[n].key = 100;
        total += *p[n - 1] + c[n].key + c[1].mark;
    }
    typedef double row[n];
    row r[kRows];
    row *last = &r[kRows - 1];
    (*last)[n - 1] = 0.25;
    total += (int)((*last)[n - 1] * 8) + (int)(sizeof(row) / sizeof(double));
    return total;
}
int main(void) { return shared(4) + shared(2); }
