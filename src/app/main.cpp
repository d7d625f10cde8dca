/*
 * Starts the program by handing RunApp the command line and the window functions it may call.
 */
#include "app/App.h"
#include "app/window/WindowRun.h"

int main(int argc, char** argv) {
    static const hw::WindowEntry window{&hw::WindowRun::DisplayProblem, &hw::WindowRun::Main,
                                        &hw::WindowRun::FontMeasure};
    return hw::RunApp(argc, argv, &window);
}
