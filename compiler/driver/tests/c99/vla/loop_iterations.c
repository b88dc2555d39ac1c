/* a VLA in a loop body: storage given back each iteration, so many iterations fit */
static int fill(int n, int *p) {
    for (int i = 0; i < n; i++)
        p[i] = i;
    return p[n - 1];
}
int main(void) {
    int total = 0;
    for (int k = 0; k < 3000; k++) {
        int n = 200 + k % 7;
        int a[n];
        total += fill(n, a);
        if (k % 5 == 0)
            continue;
        total += (int)(sizeof a / sizeof a[0]) - n;
    }
    return total % 251;
}
