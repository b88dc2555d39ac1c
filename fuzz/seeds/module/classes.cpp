// A seed of the module target: classes, members of class type, an aggregate initialiser, a
// function with C linkage and conversions, stored by kvcpp -P0.
extern "C" int cf(int);
struct U {
    int x;
    int y;
};
struct T {
    int a;
    U u;
};
class K {
public:
    int k;
};
union V {
    int i;
    float f;
};
T t = {1, {2, 3}};
K kv;
V vv;
double d = 3;
int get(long n) { return t.u.x + t.u.y + cf(1) + (int)d + static_cast<int>(n); }
