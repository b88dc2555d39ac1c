// errors: 0425@5 0425@22 0019@28
// Every decltype that recovery discards used to keep the qualified-name level its "decltype"
// opened, so that about sixteen of them overflowed the levels and ended in an internal program
// error; recovery now closes them with the input it discards.
int x0 = decltype( ;
int x1 = decltype( ;
int x2 = decltype( ;
int x3 = decltype( ;
int x4 = decltype( ;
int x5 = decltype( ;
int x6 = decltype( ;
int x7 = decltype( ;
int x8 = decltype( ;
int x9 = decltype( ;
int x10 = decltype( ;
int x11 = decltype( ;
int x12 = decltype( ;
int x13 = decltype( ;
int x14 = decltype( ;
int x15 = decltype( ;
int x16 = decltype( ;
int x17 = decltype( ;
struct P {
    int v; };
int y = sizeof(decltype(P::v));
int use() {
    return y; }
int z = w;
int main() {
    return use() - 4; }
