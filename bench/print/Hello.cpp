// The cheapest process a print can cost: a static "hello world", built with the program's
// flags.
#include <cstdio>

int main() {
    std::puts("hello world");
    return 0;
}
