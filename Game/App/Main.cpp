// Program entry. Until the platform shell and the game object exist, the
// program only reports what the engine build contains and exits.
#include <cstdio>

int main(int, char**)
{
    std::printf("Skarvel: the engine foundation is built; the game itself does not run yet.\n");
    return 0;
}
