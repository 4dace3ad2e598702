#include <cstdio>

int main()
{
    std::puts("Varnetik: the timing engine and device libraries are built; the main window is not part of this build yet.");
    return 0;
}
