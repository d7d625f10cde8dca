#include "app/App.h"

int main(int argc, char** argv) { return hw::RunApp(argc, argv); }
