// The program's entry point: everything happens in the framework's entry code, with the
// application object that the program defines.
#include "framework/docview/app.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
