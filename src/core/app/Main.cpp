#include "core/app/Application.h"
#include "core/Log.h"

// Asks hybrid-graphics drivers for the discrete GPU.
extern "C" {
__attribute__((visibility("default"))) unsigned long NvOptimusEnablement = 1;
}

int main() {
    return RunGuarded([] { return RunGame(); });
}
