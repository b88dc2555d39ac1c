// A lambda captures a function parameter pack by copy and by reference; its body counts them.
template <class... A> int byCopy(A... args) {
    return [args...]() { return int(sizeof...(args)); }();
}
template <class... A> int byReference(A... args) {
    return [&args...]() { return int(sizeof...(args)) * 10; }();
}
int main() {
    if (byCopy(1, 2, 3) != 3 || byCopy() != 0)
        return 1;
    if (byReference('a', 2.0) != 20)
        return 2;
    return 0;
}
