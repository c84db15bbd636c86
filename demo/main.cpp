// Program entry of the show.
#include "demo/showProgram.h"

int main(int argc, char** argv)
{
    return demo::runShowProgram(argc, argv);
}
