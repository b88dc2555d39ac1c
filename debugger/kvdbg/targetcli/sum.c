/* The program the target-library cases debug: a loop that sums into a global. */
int total;

int add(int a, int b) { return a + b; }

int main(void) {
    int i;
    for (i = 1; i <= 10; i++)
        total = add(total, i);
    return total;
}
