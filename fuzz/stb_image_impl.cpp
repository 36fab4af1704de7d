// The BMP/PNG decoder the engine links (Debian's stb), built from its header here so that the fuzzer
// sees its branches and AddressSanitizer checks its memory accesses.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
