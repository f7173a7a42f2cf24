// The image decoder's implementation, compiled once. The skins are PNG files
// decoded from memory.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
