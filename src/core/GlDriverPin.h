#pragma once
// Keeps the GL driver's libraries loaded until the process ends. The leak checker of sanitizer
// builds runs after exit has closed the display and unloaded the driver; with the driver kept, it
// can still attribute (and suppress) the driver's own allocations. Harmless otherwise: the driver
// is needed until exit anyway. Call once a context exists.
void PinGlDriverModules();
