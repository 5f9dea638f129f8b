// Program body. The windows are not built yet; say so plainly.
#include <cstdio>

int main() {
    std::puts("Brikkamo: the main window is not built yet; there is nothing to show.");
    return 0;
}
