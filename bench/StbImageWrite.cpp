// The one definition of the image writer the benchmarks make their test images with (the macro is
// dropped again: in a unity batch the next file would define it a second time).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#undef STB_IMAGE_WRITE_IMPLEMENTATION
