/*
 * Walks the loaded modules and reopens those whose path looks like a GL driver's, with a flag that
 * forbids unloading; RTLD_NOLOAD keeps it from loading anything new.
 */
#include "core/GlDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

void PinGlDriverModules() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            const char* name = info->dlpi_name;
            if (name != nullptr && name[0] != '\0' &&
                (std::strstr(name, "dri") || std::strstr(name, "gallium") || std::strstr(name, "LLVM") ||
                 std::strstr(name, "GLX_mesa") || std::strstr(name, "glapi")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero continues the walk; another value would end it here.
            return 0;
        },
        nullptr);
}
